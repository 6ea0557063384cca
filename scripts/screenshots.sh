#!/usr/bin/env bash
# Renders the screenshot gallery into <build>/screenshots/ (every entry, Arabic and English, 400 and 1440 px wide).
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target screenshots >/dev/null
rm -rf "$build/screenshots"
mkdir -p "$build/screenshots"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.qpa.*=false" "$build/tools/screenshots/screenshots" "$build/screenshots" "${2:-}"
