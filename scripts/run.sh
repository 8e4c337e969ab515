#!/usr/bin/env bash
# Starts Cuttlebox; without a display (X11 or Wayland) it runs on a private
# virtual display.
set -eu
exe=$1; shift || true
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No \$DISPLAY: starting Cuttlebox on a private virtual display (Xvfb + openbox)."
  exec "$(dirname "$0")/xsession.sh" "$exe" "$@"
fi
exec "$exe" "$@"
