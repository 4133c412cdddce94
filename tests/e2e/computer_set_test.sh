#!/usr/bin/env bash
# A set against the computer: the opponent and its skill chosen on the
# configuration screen, round 1 played, Esc in round 2 ends the set without
# touching the player's history, and the configuration screen comes back.
# Usage: computer_set_test.sh BALLISTA E2E_SCREEN
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin

printf 'EGA\r\nSOUND\r\nNONE\r\n99\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
# Zed: 3 sets played, 1 won, average 40, highest 55.
{ printf 'Zed       '; printf '\x03\x00\x01\x00\x28\x00\x37\x00'; } >"$E2E_DIR/Ballista.Dat"
players_before="$(e2e_hex "$E2E_DIR/Ballista.Dat")"
e2e_start_game
e2e_small_window

e2e_wait_for 'Game Configuration' 15
e2e_expect 11 36 1 3 '99'
e2e_keys Up Right
e2e_wait_for 'Opponent + COMPUTER' 10
e2e_expect 13 36 14 1 'COMPUTER'
e2e_keys Return
e2e_wait_for 'Select a Computer Skill Level-' 10
e2e_expect 11 39 14 1 'FAIR'
e2e_keys Right
e2e_wait_for 'POOR' 5
e2e_expect 11 52 14 1 'GOOD'
e2e_keys Return

e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_expect 11 15 11 1 "$(printf '%3d   %-10s    %4d   %4d     %4d     %4d' 1 Zed 3 1 40 55)"
# Against the computer one choice completes the set-up.
e2e_keys Return
e2e_wait_for 'Round  1' 20
e2e_expect 6 3 '#55AAFF' 0 '<F2>'
e2e_expect 6 17 '#0000FF' 0 'GOOD'
e2e_play_until 'Round  2' 120 2

# Esc at Zed's first aiming wait of round 2.
deadline=$((SECONDS + 60))
while :; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait for Zed in round 2"
  e2e_read_battlefield
  [ "$E2E_ROUND" = 2 ] && [ "$E2E_AIMING" = 1 ] && break
  [ "$E2E_PROMPT" = 1 ] && e2e_fail "round 2 ended before Zed could aim"
  sleep 0.2
done
e2e_keys Escape
e2e_wait_for 'Final Rating' 20
e2e_wait_for 'Press any key' 10
# Only round 1 counts; no history was updated, so the prompt stands on row 20.
e2e_expect 20 33 '#FF5555' 0 'Press any key...'
grep -q 'is now ranked' "$E2E_WORK/screen.txt" && e2e_fail "an abandoned set updated the histories"
percents="$(sed -n 16p "$E2E_WORK/screen.txt" | cut -c27-29,69-71 | tr -s ' %' ' ')"
case "$percents" in
  *100*0* | *0*100*) ;;
  *) e2e_fail "one decided round should give 100% and 0%, not$percents" ;;
esac

e2e_keys space
e2e_wait_for 'Game Configuration' 15
e2e_expect 13 36 1 3 'COMPUTER'
e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "Esc ended the program with status $E2E_STATUS"
[ "$(e2e_hex "$E2E_DIR/Ballista.Dat")" = "$players_before" ] ||
  e2e_fail "the abandoned set changed Ballista.Dat: $(e2e_hex "$E2E_DIR/Ballista.Dat")"
settings="$(tr -d '\r' <"$E2E_DIR/Ballista.CFG" | paste -sd,)"
[ "$settings" = "EGA,SOUND,NONE,99,SHOW,COMPUTER" ] ||
  e2e_fail "Ballista.CFG holds $settings"
echo PASS
