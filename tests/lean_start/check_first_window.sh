#!/usr/bin/env bash
# The program shows its first window without the libraries that only later work needs: the network
# library (Qt Network and libcurl with it) comes with the first request, the print library with the
# first document shown.
set -euo pipefail
program=$1
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
loaded=$(XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen NUVAREL_QUIT_WHEN_SHOWN=1 LD_DEBUG=files \
  "$program" 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u)
if ! grep -q 'libapp.so' <<<"$loaded"; then
  echo "the program did not run: $loaded"
  exit 1
fi
status=0
for library in libnuvarel_net libQt6Network libcurl libnuvarel_print libQt6Pdf libQt6PrintSupport; do
  if grep -q "$library" <<<"$loaded"; then
    echo "loaded before the first window: $library"
    status=1
  fi
done
exit $status
