#!/usr/bin/env bash
# Runs a command inside a private D-Bus session that has its own unlocked GNOME keyring,
# so tests that store API keys never touch the desktop's session or keyring.
#
#   scripts/with-test-session.sh COMMAND [ARG...]
#
# The keyring's files live in a temporary folder removed afterwards, or in
# $MARLUNE_TEST_KEYRING_DIR when set (kept, so a later session can reopen the same keyring).
# Inside, MARLUNE_TEST_KEYRING=1 tells tests that the keyring is a disposable one.
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

if [ -z "${MARLUNE_TEST_SESSION_BUS:-}" ]; then
  export MARLUNE_TEST_SESSION_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

if [ -n "${MARLUNE_TEST_KEYRING_DIR:-}" ]; then
  data_home=$MARLUNE_TEST_KEYRING_DIR
  mkdir -p "$data_home"
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/marlune-keyring-XXXXXX")
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/marlune-keyring-XXXXXX")
  data_home=$scratch/data
  mkdir -p "$data_home"
fi
mkdir -p "$scratch/control"
chmod 700 "$scratch/control"
trap 'rm -rf "$scratch"' EXIT

# --unlock reads the login keyring's password from stdin and creates the keyring when
# it does not exist yet; the daemon serves org.freedesktop.secrets on this session bus
# and leaves when the bus goes away.
printf 'marlune-test-keyring' |
  XDG_DATA_HOME=$data_home gnome-keyring-daemon --daemonize --unlock --components=secrets \
    --control-directory="$scratch/control" >/dev/null

bus_call() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method "org.freedesktop.DBus.$1" org.freedesktop.secrets 2>/dev/null
}

# Wait until the daemon serves the secrets on the bus; asked earlier, the bus would
# start a second, locked daemon by activation.
for _ in $(seq 100); do
  [ "$(bus_call NameHasOwner || true)" = "(true,)" ] && break
  sleep 0.1
done
if [ "$(bus_call NameHasOwner || true)" != "(true,)" ]; then
  echo "with-test-session: gnome-keyring-daemon did not start" >&2
  exit 1
fi

# The daemon usually leaves with the bus, but not always: stop it by its own pid.
keyring_pid=$(bus_call GetConnectionUnixProcessID | sed -n 's/^(uint32 \([0-9][0-9]*\),)$/\1/p')
trap '[ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

export MARLUNE_TEST_KEYRING=1
"$@"
