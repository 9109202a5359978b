#!/usr/bin/env bash
# Runs a test inside a private D-Bus session with an unlocked gnome-keyring and a fresh home.
set -euo pipefail
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
exec dbus-run-session -- bash -c '
  printf "kestrova-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  export KESTROVA_KEYRING_SESSION=1
  exec "$@"' _ "$@"
