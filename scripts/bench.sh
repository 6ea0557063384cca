#!/usr/bin/env bash
# Runs every benchmark under bench/; each reports its ratio against a bare baseline measured in the same run.
# A benchmark that misses its target (or fails) does not stop the others: they are named at the end and
# the run ends in failure.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
missed=()
for exe in "$build"/bench/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" || missed+=("$(basename "$exe")")
done
# Instructions of one recalculation of the 500-row invoice, comparable from change to change.
if command -v valgrind >/dev/null && [ -x "$build/bench/bench_sale_statistics" ]; then
  out=$(mktemp)
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
    "$build/bench/bench_sale_statistics" --callgrind >/dev/null 2>&1
  echo "== bench_sale_statistics (callgrind)"
  echo "instructions for one recalculation of a 500-row invoice: $(awk '/^totals:/ {print $2; exit}' "$out")"
  rm -f "$out"
fi
if [ ${#missed[@]} -gt 0 ]; then
  echo "== missed a target or failed: ${missed[*]}"
  exit 1
fi
