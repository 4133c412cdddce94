#!/usr/bin/env bash
# The desktop host as a person uses it: under Xvfb, type into the window of
# window_echo, save a screenshot with Ctrl+F5, check the saved picture and the
# X screen, and end with Esc. Skips (77) only when Xvfb cannot start.
# Usage: window_test.sh WINDOW_ECHO WINDOW_CHECK
set -uo pipefail
echo_program="$1"
check="$2"

# shellcheck source=SCRIPTDIR/../../tools/x11/xvfb_session.sh
. "$(dirname "$0")/../../tools/x11/xvfb_session.sh"
work="$(mktemp -d)"
echo_pid=""
cleanup() {
  [ -n "$echo_pid" ] && kill "$echo_pid" 2>/dev/null
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/echo.log" ] && sed 's/^/window_echo: /' "$work/echo.log" >&2
  exit 1
}

xvfb_start

cd "$work" || exit 1
SDL_AUDIODRIVER=dummy "$echo_program" 2>"$work/echo.log" &
echo_pid=$!

window=$(timeout 10 xdotool search --sync --name '^Ballista$' | head -n 1)
[ -n "$window" ] || fail "no window named Ballista"
# No window manager runs, so the window is focused directly.
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
sleep 0.2

# x, F1 (an extended key), e acute (a typed character outside ASCII), A, then
# the screenshot key, which the program must not see.
xdotool key --delay 60 x F1 eacute shift+a ctrl+F5 || fail "xdotool could not type"
for _ in $(seq 50); do
  [ -s ballista_001.png ] && break
  sleep 0.1
done
[ -s ballista_001.png ] || fail "Ctrl+F5 saved no ballista_001.png"
sleep 0.2

# The saved picture: the known text, the echoed keys, nothing for Ctrl+F5.
"$check" cells ballista_001.png \
  1 1 32 7 1 \
  2 3 66 14 1  2 4 97 14 1  2 5 108 14 1  2 10 97 14 1 \
  3 3 219 15 4  3 4 176 15 4  3 5 32 15 4  3 6 65 15 4  3 7 122 15 4  3 8 130 15 4 \
  12 1 120 15 1  12 2 59 10 1  12 3 130 15 1  12 4 65 15 1  12 5 32 7 1 \
  || fail "the saved screenshot does not show the expected cells"

# The X screen: a window of another shape shows the picture at 4:3, letterboxed.
# At the screen's corner, so that the wider window stays on the screen.
xdotool windowmove --sync "$window" 0 0 || fail "cannot move the window"
xdotool windowsize --sync "$window" 1000 500 || fail "cannot resize the window"
letterboxed=""
for _ in $(seq 20); do
  sleep 0.2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$work/root.png" 2>/dev/null || continue
  if "$check" letterbox "$work/root.png" "$X" "$Y" "$WIDTH" "$HEIGHT" >"$work/letterbox.log" 2>&1
  then
    letterboxed=yes
    break
  fi
done
cat "$work/letterbox.log"
[ -n "$letterboxed" ] || fail "the X screen does not show the letterboxed 4:3 picture"

# Esc ends the program with status 0.
xdotool key Escape || fail "xdotool could not press Esc"
status=""
for _ in $(seq 50); do
  if ! kill -0 "$echo_pid" 2>/dev/null; then
    wait "$echo_pid"
    status=$?
    break
  fi
  sleep 0.1
done
echo_pid_ended="$echo_pid"
[ -n "$status" ] || fail "Esc did not end the program"
echo_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status (pid $echo_pid_ended)"
echo "PASS"
