#!/usr/bin/env bash
# Starts the client.
set -euo pipefail
build=${1:-build}
exec "$build/nuvarel"
