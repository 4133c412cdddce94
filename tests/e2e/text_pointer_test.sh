#!/usr/bin/env bash
# The text screens answer the pointer in a real window: a click on the
# opponent's value changes it, a click on "Accept Options" goes on to the
# scoresheet, a click on "Ins Add name" opens the name entry, and two clicks
# on the new player's row (a double click) choose it, which starts the set
# against the computer. Cells are placed on the X screen through the
# window's 4:3 mapping.
# Usage: text_pointer_test.sh BALLISTA E2E_SCREEN
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin
e2e_start_game
e2e_wait_for 'Game Configuration' 15
native="$E2E_WORK/native.png"
cp "$E2E_SHOT" "$native"

# click_cell ROW COLUMN: a left click on that text cell of the window.
click_cell() {
  local point
  e2e_root_shot
  point="$("$E2E_SCREEN" point "$native" "$E2E_WORK/root.png" "$1" "$2")" ||
    e2e_fail "cannot place row $1, column $2 on the X screen"
  # shellcheck disable=SC2086
  timeout 5 xdotool mousemove $point click 1 || e2e_fail "xdotool cannot click"
}

click_cell 13 40
e2e_wait_for 'Opponent.*COMPUTER' 10
click_cell 18 50
e2e_wait_for 'Select a Computer Skill Level' 10
click_cell 18 50
e2e_wait_for 'ScoreSheet & Player Selection' 15
click_cell 22 55
e2e_wait_for 'Enter the new name below' 10
e2e_keys A n n Return
e2e_wait_for 'Ann' 10
click_cell 11 30
sleep 0.3
click_cell 11 30
deadline=$((SECONDS + 30))
while :; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the double click did not start the set"
  e2e_read_screen
  e2e_screen_has 'ScoreSheet' || break
  sleep 0.2
done
echo "configuration, scoresheet and name entry answered the pointer"
