#!/usr/bin/env bash
# Runs a command inside a private headless desktop: Xvfb on a free display,
# openbox as window manager, trayer as tray host, and a private session bus
# with the accessibility bus on it (programs' text carets are read there).
# Each is stopped by its own PID when the command ends.
#   scripts/xsession.sh [--no-tray] COMMAND [ARGS...]
# XSESSION_SCREEN sets the screen (default 1280x1024x24); XSESSION_MONITORS
# splits it into monitors, e.g. "3840/600x4320/340+0+0 3840/600x4320/340+3840+0".
set -u

want_tray=1
if [ "${1:-}" = "--no-tray" ]; then want_tray=0; shift; fi

session=$(mktemp -d /tmp/cb-xsession.XXXXXX)
chmod 700 "$session"
pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$session"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_until() { # timeout-seconds command...
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# Xvfb picks a free display and writes its number to the fd we give it.
# Started again on a display it cannot be reached on: an X server of another
# session still shutting down on the same number can take the new socket
# with it.
start_x() {
  rm -f "$session/display"
  exec 3>"$session/display"
  Xvfb -displayfd 3 -screen 0 ${XSESSION_SCREEN:-1280x1024x24} -nolisten tcp >"$session/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=($xvfb_pid)
  exec 3>&-
  wait_until 30 test -s "$session/display" || return 1
  export DISPLAY=":$(head -n1 "$session/display")"
  wait_until 10 xprop -root _NET_SUPPORTING_WM_CHECK || return 1
  openbox --sm-disable >"$session/openbox.log" 2>&1 &
  wm_pid=$!
  pids+=($wm_pid)
  # Ready once it has set its check window; given up on as soon as it ends.
  local deadline=$((SECONDS + 30))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    kill -0 "$wm_pid" 2>/dev/null && [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
for attempt in 1 2 3; do
  wm_pid=
  start_x && break
  echo "xsession: the X server or openbox did not come up (try $attempt of 3)" >&2
  cat "$session/xvfb.log" "$session/openbox.log" >&2 2>/dev/null
  for p in $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  pids=()
  [ $attempt -eq 3 ] && { echo "xsession: openbox did not start" >&2; exit 1; }
done
export XDG_RUNTIME_DIR="$session/runtime"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# A session bus of our own, and the accessibility bus registered on it.
if command -v dbus-daemon >/dev/null 2>&1 && [ -x /usr/libexec/at-spi-bus-launcher ]; then
  exec 4>"$session/bus-address"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$session/bus" --print-address=4 \
    >"$session/dbus.log" 2>&1 &
  pids+=($!)
  exec 4>&-
  if wait_until 10 test -s "$session/bus-address"; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$session/bus"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$session/atspi.log" 2>&1 &
    pids+=($!)
    wait_until 10 sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -q unix' \
      || echo "xsession: accessibility bus did not start" >&2
  else
    echo "xsession: session bus did not start" >&2
  fi
fi

# Monitors: the first takes Xvfb's one output, the others are virtual.
output=screen
n=0
for geometry in ${XSESSION_MONITORS:-}; do
  xrandr --setmonitor "monitor$n" "$geometry" "$output" >/dev/null \
    || { echo "xsession: monitor $geometry refused" >&2; exit 1; }
  output=none
  n=$((n + 1))
done

if [ $want_tray -eq 1 ]; then
  trayer --edge bottom --align right --widthtype request --height 24 >"$session/trayer.log" 2>&1 &
  pids+=($!)
  wait_until 10 python3 "$(dirname "$0")/selection-owner.py" _NET_SYSTEM_TRAY_S0 \
    || echo "xsession: tray host did not appear" >&2
fi

export QT_QPA_PLATFORM=xcb
export QTWEBENGINE_DISABLE_SANDBOX=1
"$@"
