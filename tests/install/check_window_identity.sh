#!/usr/bin/env bash
# The real window as the desktop sees it: its X class is the desktop entry's
# StartupWMClass (so launchers and task bars match the two), also when the
# binary is called something else, and its icon is the installed 64-pixel
# icon, pixel for pixel.
# Usage: check_window_identity.sh BALLISTA DESKTOP_FILE ICON_64_PNG
set -uo pipefail
program="$1"
desktop="$2"
icon="$3"
# shellcheck source=SCRIPTDIR/../../tools/x11/xvfb_session.sh
. "$(dirname "$0")/../../tools/x11/xvfb_session.sh"
work="$(mktemp -d)"
started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null; done
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_start
wanted="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
# A copy of the binary under another name, then the binary as built, whose
# window stays for the icon.
cp "$program" "$work/game-under-another-name"
for binary in "$work/game-under-another-name" "$program"; do
  SDL_AUDIODRIVER=dummy "$binary" --data-dir "$work/data" >"$work/program.log" 2>&1 &
  pid=$!
  started_pids+=("$pid")
  window="$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" --name '^Ballista$' |
    head -n 1)"
  [ -n "$window" ] || fail "no window named Ballista from $binary"
  class="$(xprop -id "$window" -notype WM_CLASS | sed -n 's/^WM_CLASS = "\([^"]*\)", "\([^"]*\)"$/\2/p')"
  [ -n "$class" ] && [ "$class" = "$wanted" ] ||
    fail "the window of $binary has the class '$class', the desktop entry says '$wanted'"
  [ "$binary" = "$program" ] || kill "$pid"
done

# _NET_WM_ICON: width, height, then 0xAARRGGBB pixels.
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON |
  sed 's/^_NET_WM_ICON = //' | tr -d ' ' | tr ',' '\n' >"$work/window_icon"
convert "$icon" -depth 8 rgba:- | od -An -v -tu1 -w4 |
  awk 'BEGIN {print 64; print 64} {printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3}' \
    >"$work/png_icon"
cmp -s "$work/window_icon" "$work/png_icon" ||
  fail "the window's icon is not the 64-pixel icon ($(head -c 80 "$work/window_icon" | tr '\n' ' '))"
echo "window identity: class $class, icon as installed"
