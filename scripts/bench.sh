#!/usr/bin/env bash
# Runs every benchmark under bench/; each reports its ratio against a bare baseline measured in the same run.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
for exe in "$build"/bench/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe"
done
