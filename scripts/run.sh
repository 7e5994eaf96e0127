#!/usr/bin/env bash
# Starts the editor. Without a display (a bare server) it runs under Xvfb and saves a
# screenshot of the window to build/screenshot.png after a few seconds.
set -euo pipefail
binary=$1; shift
if [ -n "${DISPLAY:-}" ]; then
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec "$binary" "$@"; fi
  exec dbus-run-session -- "$binary" "$@"
fi
echo "run: no display; starting the editor under Xvfb (screenshot in $(dirname "$binary")/screenshot.png)"
export MARLUNE_SCREENSHOT=$(dirname "$binary")/screenshot.png
exec bash "$(dirname "$0")/with-session.sh" bash -c '
  "$0" "$@" & pid=$!
  sleep 6
  if command -v import >/dev/null; then import -window root "$MARLUNE_SCREENSHOT" && echo "run: screenshot saved"; fi
  wait $pid' "$binary" "$@"
