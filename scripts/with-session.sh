#!/usr/bin/env bash
# Runs a command inside a test session of its own: a virtual display (Xvfb) when there is
# none, a private D-Bus session bus, and an unlocked GNOME keyring on that bus. Nothing
# depends on the developer's desktop.
set -euo pipefail

if [ -z "${MARLUNE_IN_SESSION:-}" ]; then
  export MARLUNE_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  # A display of our own, so parallel runs never share one: Xvfb picks a free number
  # itself (atomically, by its lock file) and writes it once it accepts connections.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$number_file"' EXIT
  for _ in $(seq 1 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  [ -s "$number_file" ] || { echo "with-session: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(tr -d '[:space:]' < "$number_file")"
fi

# An unlocked keyring for the credential-store tests, on this session's bus only.
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
  export XDG_DATA_HOME=${XDG_DATA_HOME:-$(mktemp -d)}
  eval "$(printf 'marlune-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
fi

export NO_AT_BRIDGE=1
"$@"
