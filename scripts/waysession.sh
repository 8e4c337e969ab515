#!/usr/bin/env bash
# Runs a command inside a private headless Wayland session: sway on the
# headless backend (no GPU, no input devices, no XWayland), started as an
# unprivileged user since sway will not run as root; the command may run as
# root and still connects (WAYLAND_DISPLAY names the socket by its path).
# Everything started here is stopped by its own PID when the command ends.
#   scripts/waysession.sh COMMAND [ARGS...]
# WAYSESSION_OUTPUT sets the output's mode (default 1280x1024);
# WAYSESSION_USER the unprivileged user (default cuttlebox-wl, created when
# missing). SWAYSOCK is set for swaymsg.
set -u

session=$(mktemp -d /tmp/cb-waysession.XXXXXX)
chmod 711 "$session"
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

run_as=()
if [ "$(id -u)" -eq 0 ]; then
  user=${WAYSESSION_USER:-cuttlebox-wl}
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" \
      || { echo "waysession: could not create user $user" >&2; exit 1; }
  fi
  uid=$(id -u "$user"); gid=$(id -g "$user")
  run_as=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
else
  uid=$(id -u); gid=$(id -g)
fi

# The compositor's own runtime folder and home, owned by its user.
swayrt="$session/sway-runtime"
mkdir -p "$swayrt" "$session/sway-home"
chmod 700 "$swayrt"
chown "$uid:$gid" "$swayrt" "$session/sway-home"
cat >"$session/sway.conf" <<CONF
xwayland disable
output HEADLESS-1 mode ${WAYSESSION_OUTPUT:-1280x1024} position 0 0 bg #306080 solid_color
default_border normal
focus_on_window_activation focus
seat * fallback true
CONF
chmod 644 "$session/sway.conf"

start_sway() {
  "${run_as[@]}" env -i PATH="$PATH" HOME="$session/sway-home" XDG_RUNTIME_DIR="$swayrt" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway --config "$session/sway.conf" >"$session/sway.log" 2>&1 &
  sway_pid=$!
  pids+=($sway_pid)
  local deadline=$((SECONDS + 30))
  until [ -S "$swayrt/wayland-1" ] && ls "$swayrt"/sway-ipc.*.sock >/dev/null 2>&1; do
    kill -0 "$sway_pid" 2>/dev/null && [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
for attempt in 1 2 3; do
  start_sway && break
  echo "waysession: sway did not come up (try $attempt of 3)" >&2
  cat "$session/sway.log" >&2
  kill "$sway_pid" 2>/dev/null; wait "$sway_pid" 2>/dev/null
  pids=()
  rm -rf "${swayrt:?}"/*
  [ $attempt -eq 3 ] && exit 1
done

export WAYLAND_DISPLAY="$swayrt/wayland-1"
SWAYSOCK=$(ls "$swayrt"/sway-ipc.*.sock | head -n1)
export SWAYSOCK
wait_until 10 swaymsg -t get_outputs || { echo "waysession: sway does not answer" >&2; exit 1; }
# The command's own runtime folder (single-instance socket, Qt's files).
export XDG_RUNTIME_DIR="$session/runtime"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
export XDG_SESSION_TYPE=wayland
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=wayland
export QTWEBENGINE_DISABLE_SANDBOX=1
"$@"
