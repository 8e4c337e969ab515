#!/usr/bin/env bash
# Takes the AppStream screenshots from the real program: in a private X
# session with a fresh history, a few clips come in over the command line,
# then the main window and the paste picker are captured into
# packaging/screenshots/ (main-window.png, paste-picker.png).
#   scripts/screenshots.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
if [ -z "${CB_SCREENSHOT_SESSION:-}" ]; then
  CB_SCREENSHOT_SESSION=1 XSESSION_SCREEN=1280x800x24 exec "$here/scripts/xsession.sh" --no-tray "$0" "$build"
fi

app=$build/cuttlebox
out=$here/packaging/screenshots
mkdir -p "$out"
home=$(mktemp -d /tmp/cb-screenshots.XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  rm -rf "$home"
}
trap cleanup EXIT

mkdir -p "$home"/{config/Veldra,data,runtime,cache}
chmod 700 "$home"/*
printf '[Settings]\nSplashScreen4=N\n' >"$home/config/Veldra/Cuttlebox.conf"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime XDG_CACHE_HOME=$home/cache
export CB_NO_WEBENGINE=1

wait_until() { # seconds command...
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && { echo "screenshots: timed out waiting for: $*" >&2; return 1; }
    sleep 0.1
  done
}
window_of() { xdotool search --onlyvisible --pid "$pid" --name "$1" | head -n1; }
has_window() { [ -n "$(window_of "$1")" ]; }
# The window with its frame, as PNG.
capture() { xwd -silent -frame -id "$1" | xwdtopnm 2>/dev/null | pnmtopng >"$2"; }

"$app" >"$home/app.log" 2>&1 &
pid=$!
wait_until 60 has_window '^Cuttlebox$'
main=$(window_of '^Cuttlebox$')

# A short history, oldest first, as a day's copying leaves it.
clips=(
  "Meeting moved to Thursday 10:30, room 4.12"
  "https://www.debian.org/releases/bookworm/"
  "git log --oneline --since=yesterday"
  "Invoice 2026-0412: 3 x licence renewal, total 1,240.00 EUR"
  "SELECT name, created FROM projects WHERE owner = ? ORDER BY created DESC;"
  "Dear Ms Laurent,
thank you for your quick answer. The revised drawings are attached;
the changes are marked in red on pages 2 and 5.
Kind regards"
)
for c in "${clips[@]}"; do
  "$app" add -- "$c" >/dev/null
done
wait_until 10 sh -c "[ \"\$('$app' count)\" -ge ${#clips[@]} ]"

xdotool windowsize --sync "$main" 900 600
xdotool windowmove --sync "$main" 40 40
xdotool windowactivate --sync "$main"
# The default category (the first below the root of the tree), then its
# newest clip, on show.
xdotool mousemove --window "$main" 60 99 click 1
sleep 0.5
xdotool mousemove --window "$main" 240 80 click 1
sleep 0.5 # repaint; nothing to wait on but the screen
capture "$main" "$out/main-window.png"

# The picker over another program: with our own window in front the picker's
# hotkey is a plain paste instead.
"$app" hide-window >/dev/null
"$app" picker >/dev/null
wait_until 10 has_window '^PastePicker$'
sleep 0.5
capture "$(window_of '^PastePicker$')" "$out/paste-picker.png"
xdotool key --clearmodifiers Escape

file "$out"/*.png
