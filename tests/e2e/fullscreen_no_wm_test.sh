#!/usr/bin/env bash
# With no window manager: the first window on a 1280x1024 screen holds a
# 1088x816 picture (85 % of the width, the narrower side at 4:3) and its frame; F11 covers the whole screen with the 4:3 picture
# (nothing cut off) and F11 again gives the window its place back; Ctrl+F5
# says where the screenshot went, on standard output and in the title.
# Usage: fullscreen_no_wm_test.sh BALLISTA E2E_SCREEN
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin
printf 'EGA\r\nSOUND\r\nNONE\r\n99\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
{ printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } >"$E2E_DIR/Ballista.Dat"
e2e_start_game
e2e_wait_for 'Game Configuration' 15

geometry() {
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# The screenshot's place, on standard output and for a while in the title.
grep -qx "Ballista: screenshot saved to $E2E_SHOT" "$E2E_WORK/game.out" ||
  e2e_fail "standard output does not say where the screenshot went: $(cat "$E2E_WORK/game.out")"
title="$(timeout 5 xdotool getwindowname "$E2E_WINDOW")"
[ "$title" = "Ballista: screenshot saved to $E2E_SHOT" ] || e2e_fail "the title is '$title'"

windowed="$(geometry)"
[ "${windowed%%+*}" = 1122x850 ] || e2e_fail "the first window is $windowed, not 1122x850"

# The battlefield's black border lets the picture be measured on the X screen.
e2e_keys Return
e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_choose_ann_and_bob
native="$E2E_WORK/native.png"
cp "$E2E_SHOT" "$native"

# The picture on the X screen at least `min_height` pixels high, at 4:3, whole.
expect_picture() {
  local what="$1" min_height="$2" height=""
  for _ in $(seq 25); do
    sleep 0.2
    e2e_root_shot
    "$E2E_SCREEN" aspect "$native" "$E2E_WORK/root.png" >"$E2E_WORK/aspect.log" 2>&1 || continue
    height="$(sed -n 's/^picture [0-9.]*x\([0-9]*\).*/\1/p' "$E2E_WORK/aspect.log")"
    [ -n "$height" ] && [ "$height" -ge "$min_height" ] && break
  done
  echo "$what ($(geometry)): $(cat "$E2E_WORK/aspect.log")"
  [ -n "$height" ] && [ "$height" -ge "$min_height" ] ||
    e2e_fail "$what: the X screen does not show the whole picture at least $min_height high"
}

e2e_keys F11
expect_picture "F11" 900
[ "$(geometry)" = "1280x1024+0+0" ] || e2e_fail "F11 left the window at $(geometry)"
e2e_keys F11
for _ in $(seq 25); do
  [ "$(geometry)" = "$windowed" ] && break
  sleep 0.2
done
[ "$(geometry)" = "$windowed" ] || e2e_fail "F11 again left the window at $(geometry), not $windowed"
expect_picture "F11 again" 470

e2e_keys Escape
e2e_wait_for 'Game Configuration' 20
e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "Esc ended the program with status $E2E_STATUS"
echo PASS
