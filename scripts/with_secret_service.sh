#!/usr/bin/env bash
# Runs a command with a Secret Service that can store a secret: the desktop's own when it is
# running with a default collection, else a throwaway keyring on a private session bus whose
# "login" collection is created, made the default and unlocked at start, without any prompt.
#   scripts/with_secret_service.sh <command> [arguments...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <command> [arguments...]" >&2; exit 2; }

# The default collection of the Secret Service running on the session bus ("" when none runs or
# it has none). Only a running service is asked: asking for one that is not running would start a
# keyring without any collection, and the first stored secret would then ask for a password.
default_collection() {
  local owner
  owner=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null) || return 0
  [[ $owner == *"boolean true"* ]] || return 0
  dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null |
    sed -n 's/.*object path "\(\/.\+\)".*/\1/p'
}
# True when the default collection exists and is unlocked: a secret can be stored without a prompt.
default_collection_unlocked() {
  local collection
  collection=$(default_collection)
  [ -n "$collection" ] || return 1
  dbus-send --session --print-reply --dest=org.freedesktop.secrets "$collection" \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null |
    grep -q "boolean false"
}
export -f default_collection default_collection_unlocked

# A session bus is asked only when one exists: with no address, the bus library would start a
# new bus tied to the X display, and the keyring it starts has no collection.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
fi
# The desktop's own keyring, when it has a default collection (a locked one asks to be unlocked,
# as it does for every program).
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "$(default_collection)" ]; then
  exec "$@"
fi

echo "No Secret Service with a default collection on the session bus: using a throwaway keyring for this run." >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
# Not exec'd: the throwaway folder is removed when the command ends.
XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" dbus-run-session -- bash -c '
  # The password unlocks (and first creates) the "login" collection, which becomes the default.
  head -c 24 /dev/urandom | base64 | tr -d "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  # The daemon takes its bus name a moment after it returns.
  for _ in $(seq 1 100); do default_collection_unlocked && break; sleep 0.05; done
  default_collection_unlocked || { echo "The throwaway keyring has no unlocked default collection." >&2; exit 1; }
  "$@"' _ "$@"
