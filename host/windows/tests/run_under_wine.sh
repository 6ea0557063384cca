#!/usr/bin/env bash
# Runs the Windows host's test program under Wine, on a virtual screen larger than 1920 × 1080.
#   run_under_wine.sh <windows build folder> [case filter]
# The Wine prefix is private to the build folder, made on the first run without any installer
# dialog, and reused; every case runs under one wineserver, which is stopped at the end.
set -euo pipefail
build=$(cd "${1:?usage: run_under_wine.sh <windows build folder> [case filter]}" && pwd)
filter=${2:-}

if [ ! -x "$build/bin/host_tests.exe" ]; then
  echo "no $build/bin/host_tests.exe: cross-build the Windows host first (make windows-host)" >&2
  exit 1
fi
for tool in wine wineboot wineserver xvfb-run; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh windows installs it" >&2; exit 1; }
done

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

run() {
  # First run: make the prefix (about ten seconds); a prefix left half-made by an interrupted run
  # has no marker and is made again.
  if [ ! -f "$WINEPREFIX/.nuvarel-ready" ]; then
    rm -rf "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1
    wineserver --wait
    touch "$WINEPREFIX/.nuvarel-ready"
  fi
  wineserver --persistent=15
  trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT
  status=0
  wine "$build/bin/host_tests.exe" $filter || status=$?
  return $status
}

if [ "${NUVAREL_IN_XVFB:-}" = 1 ]; then
  run
else
  NUVAREL_IN_XVFB=1 exec xvfb-run --auto-servernum --server-args="-screen 0 2560x1600x24 -nolisten tcp" \
    bash "$0" "$@"
fi
