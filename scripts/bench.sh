#!/usr/bin/env bash
# Runs every benchmark under bench/; each reports its figures against a bare baseline measured in the
# same run, one line per figure: "<name>: <figure> (target <= <x>)". A benchmark that misses a target
# (or fails) does not stop the others. At the end every missed figure is named from those lines, and
# every program that failed without a missed figure to show for it; then the run ends in failure.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
misses=()
for exe in "$build"/bench/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "== $name"
  out=$(mktemp)
  code=0
  "$exe" | tee "$out" || code=$?
  # The lines themselves are judged, not only the exit code: a figure above its target, or one that
  # could not be measured, is a miss whatever the program returned.
  found=$(BENCH="$name" perl -ne '
    if (/^(.+): (\S+) \(target <= (\S+)\)$/) {
      my ($figure, $what, $target) = ($2, $1, $3);
      print "$ENV{BENCH}: $what $figure > $target\n"
        unless $figure =~ /^-?[0-9.]+$/ && $figure <= $target;
    } elsif (/^(.+): not measured \((.*)\)$/) {
      print "$ENV{BENCH}: $1 not measured ($2)\n";
    }' "$out")
  rm -f "$out"
  if [ -n "$found" ]; then
    while IFS= read -r line; do misses+=("$line"); done <<<"$found"
  elif [ "$code" -ne 0 ]; then
    misses+=("$name: failed (exit code $code) without naming a figure")
  fi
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
if [ ${#misses[@]} -gt 0 ]; then
  echo "== missed (${#misses[@]}):"
  printf '   %s\n' "${misses[@]}"
  exit 1
fi
echo "== every target met"
