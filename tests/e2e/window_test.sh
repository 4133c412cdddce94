#!/usr/bin/env bash
# The battlefield in a real window: resizing and fullscreen (F11, Alt+Enter)
# keep the picture at 4:3 on the X screen, and mouse clicks on the panel's
# F4 hot spot, placed through that 4:3 mapping, switch the sound off and on.
# Fullscreen is granted by a window manager; fullscreen_wm is one that does
# only that.
# Usage: window_test.sh BALLISTA E2E_SCREEN FULLSCREEN_WM
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin
e2e_start_wm "$(realpath "$3")"

printf 'EGA\r\nSOUND\r\nNONE\r\n99\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
{ printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } >"$E2E_DIR/Ballista.Dat"
e2e_start_game
e2e_wait_for 'Game Configuration' 15
e2e_keys Return
e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_choose_ann_and_bob
deadline=$((SECONDS + 30))
while :; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait on the battlefield"
  e2e_read_battlefield
  [ "$E2E_AIMING" != 0 ] && break
  sleep 0.2
done
native="$E2E_WORK/native.png"
cp "$E2E_SHOT" "$native"

geometry() {
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  echo "${WIDTH}x${HEIGHT}"
}

# The game's pointer is drawn over the picture while it waits: keep it in the
# middle, away from the edges the measurement looks for.
centre_pointer() {
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  timeout 5 xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) || e2e_fail "xdotool cannot move the mouse"
}

# The X screen must show the battlefield at 4:3 once the game has redrawn.
expect_four_to_three() {
  local what="$1"
  centre_pointer
  for _ in $(seq 25); do
    sleep 0.2
    e2e_root_shot
    "$E2E_SCREEN" aspect "$native" "$E2E_WORK/root.png" >"$E2E_WORK/aspect.log" 2>&1 && break
  done
  echo "$what ($(geometry)): $(head -n 1 "$E2E_WORK/aspect.log")"
  grep -q 'not 4:3\|does not fit\|no picture' "$E2E_WORK/aspect.log" &&
    e2e_fail "$what: $(cat "$E2E_WORK/aspect.log")"
}

# Clicks the F4 hot spot (row 6, "<F4> Sound") and expects the sound's state.
click_sound() {
  local want="$1" ink="$2" point
  point="$("$E2E_SCREEN" point "$native" "$E2E_WORK/root.png" 6 30)" ||
    e2e_fail "cannot place row 6, column 30 on the X screen"
  # shellcheck disable=SC2086
  timeout 5 xdotool mousemove $point click 1 || e2e_fail "xdotool cannot click"
  for _ in $(seq 20); do
    e2e_shot
    "$E2E_SCREEN" expect "$E2E_SHOT" 6 35 "$ink" 0 "$want" 2>/dev/null && return 0
    sleep 0.2
  done
  e2e_fail "a click at $point (row 6, column 30) did not show the sound \"$want\""
}

expect_four_to_three "default window"
timeout 10 xdotool windowsize --sync "$E2E_WINDOW" 1000 500 || e2e_fail "cannot resize the window"
expect_four_to_three "wide window"
click_sound 'Off' '#005555'
timeout 10 xdotool windowsize --sync "$E2E_WINDOW" 500 700 || e2e_fail "cannot resize the window"
expect_four_to_three "tall window"

for toggle in F11 alt+Return; do
  before="$(geometry)"
  e2e_keys "$toggle"
  for _ in $(seq 25); do
    [ "$(geometry)" = 1280x1024 ] && break
    sleep 0.2
  done
  [ "$(geometry)" = 1280x1024 ] || e2e_fail "$toggle left the window at $(geometry), not fullscreen"
  expect_four_to_three "fullscreen by $toggle"
  if [ "$toggle" = F11 ]; then
    click_sound 'On ' '#0000FF'
  fi
  e2e_keys "$toggle"
  for _ in $(seq 25); do
    [ "$(geometry)" = "$before" ] && break
    sleep 0.2
  done
  [ "$(geometry)" = "$before" ] || e2e_fail "$toggle again left the window at $(geometry), not $before"
done
expect_four_to_three "window again"

# The keyboard still reaches the game: Esc ends the set in round 1.
e2e_keys Escape
e2e_wait_for 'Game Configuration' 20
e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "Esc ended the program with status $E2E_STATUS"
echo PASS
