#!/usr/bin/env bash
# Starts the service stand-in (directory and demo tenant on 127.0.0.1), then the client pointed at it;
# the stand-in stops when the client exits. Sign in with tenant "demo", user "admin", password "demo123"
# (or "manager" / "manager123", who may switch number series); the stand-in adds its demo data (--demo).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
double="$build/tools/service_double/service_double"
client="$build/nuvarel"
state="$build/service-double"
mkdir -p "$state"
for program in "$double" "$client"; do
  [ -x "$program" ] || { echo "run: $program is missing; build first (make run builds it)." >&2; exit 1; }
done

double_pid=""
work=$(mktemp -d)
cleanup() {
  if [ -n "$double_pid" ] && kill -0 "$double_pid" 2>/dev/null; then
    kill "$double_pid" 2>/dev/null || true
    wait "$double_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts the stand-in on port $1 and waits for its READY line; fails when it stops first.
start_double() {
  : >"$work/ready"
  "$double" --port "$1" --cert-dir "$state/certs" --demo >"$work/ready" 2>>"$state/requests.log" &
  double_pid=$!
  for _ in $(seq 1 600); do
    if grep -q '^READY ' "$work/ready"; then return 0; fi
    if ! kill -0 "$double_pid" 2>/dev/null; then
      wait "$double_pid" 2>/dev/null || true
      double_pid=""
      return 1
    fi
    sleep 0.1
  done
  echo "run: the service stand-in did not start in time; see $state/requests.log" >&2
  exit 1
}

# A steady port keeps the tenant the client stored reachable from one run to the next.
if ! start_double "${NUVAREL_DOUBLE_PORT:-47443}"; then
  start_double 0 || { echo "run: the service stand-in did not start; see $state/requests.log" >&2; exit 1; }
fi
read -r _ port ca <"$work/ready"
export NUVAREL_DIRECTORY_URL="https://127.0.0.1:$port/api"
export NUVAREL_CA_FILE="$ca"
echo "Service stand-in on https://127.0.0.1:$port (requests listed in $state/requests.log)."
echo "Sign in with tenant code \"demo\", user code \"admin\", password \"demo123\"."

command=("$client")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the client runs on a virtual X display (xvfb-run), out of sight."
  command=(xvfb-run -a "${command[@]}")
fi

# Sign-in stores the user through the Secret Service; without a usable one the run gets a throwaway keyring.
bash "$(dirname "$0")/with_secret_service.sh" "${command[@]}"
