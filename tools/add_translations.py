#!/usr/bin/env python3
"""Merges translation entries into app/assets/translations/<lang>.json without losing anyone else's.

Usage: tools/add_translations.py [--feature NAME] entries.json
entries.json: {"ar": {"login.title": "...", ...}, "en": {"login.title": "...", ...}}
With --feature the entries go to the feature's own table, <lang>/NAME.json, which the client
reads after <lang>.json (a key there wins). Dotted keys become nested objects; existing keys are overwritten, others are kept. The write is
done under a lock so that several writers never lose each other's keys.
"""
import fcntl
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "assets", "translations")


def put(table, dotted, value):
    parts = dotted.split(".")
    node = table
    for part in parts[:-1]:
        if not isinstance(node.get(part), dict):
            node[part] = {}
        node = node[part]
    node[parts[-1]] = value


def main():
    args = sys.argv[1:]
    feature = None
    if len(args) == 3 and args[0] == "--feature":
        feature, args = args[1], args[2:]
    with open(args[0], encoding="utf-8") as f:
        entries = json.load(f)
    lock_path = os.path.join(ROOT, ".lock")
    with open(lock_path, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for lang, values in entries.items():
            path = os.path.join(ROOT, lang, f"{feature}.json") if feature else os.path.join(ROOT, f"{lang}.json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            table = {}
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    table = json.load(f)
            for key, value in values.items():
                put(table, key, value)
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                json.dump(table, f, ensure_ascii=False, indent=2, sort_keys=True)
                f.write("\n")
            os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
