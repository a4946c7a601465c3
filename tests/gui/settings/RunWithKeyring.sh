#!/usr/bin/env bash
# Runs a test program inside a private D-Bus session with a throwaway, unlocked GNOME keyring in a
# temporary home, so that secret-store tests never touch the user's own keyring. Exits 77 (ctest:
# skipped) with the reason when no keyring can run here.
#   RunWithKeyring.sh PROGRAM [ARGS...]
set -u

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

if [ -z "${OSTREL_KEYRING_SESSION:-}" ]; then
  for tool in dbus-run-session dbus-daemon gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (tools/setup installs it)"
  done
  export OSTREL_KEYRING_SESSION=1
  exec timeout 100 dbus-run-session -- "$0" "$@"
fi

home=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-keyring-XXXXXX") || skip "cannot make a temporary home"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# A login keyring with a throwaway password, created and unlocked without a prompt.
if ! printf 'throwaway' | timeout 20 gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
  skip "gnome-keyring-daemon could not start a keyring in this environment"
fi
"$@"
