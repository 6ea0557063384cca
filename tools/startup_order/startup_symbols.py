#!/usr/bin/env python3
"""Prints the (mangled) names of the functions of libapp.so that the given callgrind runs executed,
each once, in the order the runs first entered them."""
import re
import sys

seen = {}
for path in sys.argv[1:]:
    objects, functions, current = {}, {}, None
    with open(path, errors="replace") as run:
        for line in run:
            # Callgrind names each object and function once as "(id) name", later by "(id)" alone.
            match = re.match(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if not match:
                continue
            kind, key, name = match.groups()
            table = objects if kind.endswith("ob") else functions
            if name is not None:
                table[key] = name
            if kind == "ob":
                current = objects[key]
            elif kind == "fn" and current and current.endswith("/libapp.so"):
                # A function entered again by recursion is listed as "name'2".
                seen.setdefault(re.sub(r"'\d+$", "", functions[key]), None)
print("\n".join(seen))
