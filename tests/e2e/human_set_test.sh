#!/usr/bin/env bash
# A whole set between two people: game speed 99 on the configuration screen,
# two players added and chosen on the scoresheet, ten rounds played with
# scripted shots, then the final rating and the re-ranked player file.
# Usage: human_set_test.sh BALLISTA E2E_SCREEN
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin
e2e_start_game
e2e_small_window

# Game Speed from 50 down through 1 round to 99.
e2e_wait_for 'Game Configuration' 15
e2e_keys Down Down Down
E2E_KEY_DELAY=30 e2e_key_times Left 50
for attempt in 1 2 3; do
  e2e_read_screen
  speed="$(sed -n 11p "$E2E_WORK/screen.txt" | cut -c36-37 | tr -d ' ')"
  [ "$speed" = 99 ] && break
  [ "$speed" -lt 99 ] && e2e_key_times Left "$speed"
done
e2e_expect 11 36 14 1 '99'
e2e_keys Return

e2e_wait_for 'ScoreSheet & Player Selection' 15
for name in Ann Bob; do
  e2e_keys Insert
  e2e_wait_for 'Enter the new name below' 10
  mapfile -t letters < <(grep -o . <<<"$name")
  E2E_KEY_DELAY=30 e2e_keys "${letters[@]}" Return
  e2e_wait_for " $name  " 10
done
# The bar stands on the player just added: Bob opens as side 1, Ann is side 2.
e2e_keys Return
e2e_wait_for "#  2   Bob" 10
e2e_keys Up Return

e2e_wait_for 'Round  1' 20
e2e_play_until 'Final Rating' 240
e2e_wait_for 'is now ranked' 20
e2e_wait_for 'Press any key' 10
screen="$E2E_WORK/screen.txt"
rating() { sed -n 18p "$screen" | cut -c"$1" | tr -d ' '; }
percent() { sed -n 16p "$screen" | cut -c"$1" | tr -d ' %'; }
rating1="$(rating 27-29)"
rating2="$(rating 69-71)"
percent1="$(percent 27-29)"
percent2="$(percent 69-71)"
echo "side 1 (Bob): $percent1% of rounds, rating $rating1; side 2 (Ann): $percent2%, rating $rating2"
[ $((percent1 + percent2)) -eq 100 ] && [ $((percent1 % 10)) -eq 0 ] ||
  e2e_fail "ten decided rounds should share 100% in tenths, not $percent1% and $percent2%"
# The higher rating wins the set; a tie goes to side 2.
if [ "$rating1" -gt "$rating2" ]; then
  winner=Bob loser=Ann winning=$rating1 losing=$rating2 winner_row=20 loser_row=21
else
  winner=Ann loser=Bob winning=$rating2 losing=$rating1 winner_row=21 loser_row=20
fi
sed -n "${winner_row}p" "$screen" | grep -q "$winner *is now ranked *1 *of *2" ||
  e2e_fail "$winner is not shown as ranked 1 of 2"
sed -n "${loser_row}p" "$screen" | grep -q "$loser *is now ranked *2 *of *2" ||
  e2e_fail "$loser is not shown as ranked 2 of 2"

e2e_keys space
e2e_wait_for 'Game Configuration' 15
e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "Esc ended the program with status $E2E_STATUS"

# Records of 18 bytes: the name in 10 characters, then played, won, average
# and highest as 16-bit little-endian numbers.
record() {
  printf '%-10s' "$1" | od -An -v -tx1 | tr -d ' \n'
  local n
  for n in "${@:2}"; do printf '%02x%02x' $((n & 255)) $((n >> 8 & 255)); done
}
expected="$(record "$winner" 1 1 "$winning" "$winning")$(record "$loser" 1 0 "$losing" "$losing")"
actual="$(e2e_hex "$E2E_DIR/Ballista.Dat")"
[ "$actual" = "$expected" ] || e2e_fail "Ballista.Dat holds $actual, not $expected"
echo PASS
