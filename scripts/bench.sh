#!/usr/bin/env bash
# Runs every benchmark under bench/; each reports its figures against a bare baseline measured in the
# same run, one line per figure: "<name>: <figure> (target <= <x>)", with the line of where the cost
# goes under it when the benchmark knows it. A benchmark that misses a target (or fails) does not
# stop the others. At the end every missed figure is named from those lines (with where its cost
# goes), and every program that failed without a missed figure to show for it; then the run ends in
# failure. The load of the machine is printed at the start and the end: the figures are ratios
# measured side by side, but a loaded machine spreads them. Each benchmark runs as a trader's client
# does, inside a session bus with an unlocked keyring (with_keyring.sh, copied beside them); those
# that store a signed-in user there start their programs inside a bus of their own.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
misses=()
echo "== load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for exe in "$build"/bench/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "== $name"
  out=$(mktemp)
  code=0
  bash "$build/bench/with_keyring.sh" "$exe" | tee "$out" || code=$?
  # The lines themselves are judged, not only the exit code: a figure above its target, or one that
  # could not be measured, is a miss whatever the program returned.
  # A miss keeps the line of where its cost goes, when the benchmark printed one under it.
  found=$(BENCH="$name" perl -ne '
    if (/^(.+): (\S+) \(target <= (\S+)\)$/) {
      my ($figure, $what, $target) = ($2, $1, $3);
      $missed = !($figure =~ /^-?[0-9.]+$/ && $figure <= $target);
      print "$ENV{BENCH}: $what $figure > $target\n" if $missed;
    } elsif (/^(.+): not measured \((.*)\)$/) {
      print "$ENV{BENCH}: $1 not measured ($2)\n";
      $missed = 0;
    } elsif ($missed && /^  where the cost goes: (.*)$/) {
      print "      where the cost goes: $1\n";
      $missed = 0;
    } else {
      $missed = 0;
    }' "$out")
  rm -f "$out"
  if [ -n "$found" ]; then
    while IFS= read -r line; do
      if [[ $line == "      where the cost goes: "* ]]; then
        misses[${#misses[@]}-1]+=$'\n'"$line"
      else
        misses+=("$line")
      fi
    done <<<"$found"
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
echo "== load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ ${#misses[@]} -gt 0 ]; then
  echo "== missed (${#misses[@]}):"
  printf '   %s\n' "${misses[@]}"
  exit 1
fi
echo "== every target met"
