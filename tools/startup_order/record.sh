#!/usr/bin/env bash
# Records the functions of libapp.so that the program runs from its start to the home page, signed in,
# into symbols.txt beside this script, in the order they first run. The library is linked with them
# laid out together at the start of its code (CMakeLists.txt), so that a start touches few of its
# pages. Run it from the checkout after changes to the start path, with the build made:
#   bash tools/startup_order/record.sh [build]
# It runs the home-memory benchmark with its home probe under callgrind (a few minutes); the
# figures it prints then are not meaningful.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
NUVAREL_BENCH_WRAP="valgrind --tool=callgrind --demangle=no --callgrind-out-file=$runs/run.%p" \
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_home_memory" >/dev/null || true
ls "$runs"/run.* >/dev/null
python3 "$here/startup_symbols.py" "$runs"/run.* > "$here/symbols.txt"
echo "$(wc -l < "$here/symbols.txt") functions recorded in $here/symbols.txt"
