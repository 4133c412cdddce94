#!/usr/bin/env bash
# First start in an empty directory: the configuration screen shows the
# defaults, Enter writes the settings file, Esc on the empty scoresheet ends
# the program with status 0 and leaves an empty player file.
# Usage: first_start_test.sh BALLISTA E2E_SCREEN
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin
e2e_start_game

e2e_wait_for 'Game Configuration' 15
# Video Mode highlighted in yellow on blue, the others blue on cyan.
e2e_expect 8 36 14 1 'EGA'
e2e_expect 8 39 1 3 ' '
row=9
for value in SOUND NONE 50 SHOW HUMAN; do
  e2e_expect "$row" 36 1 3 "$value "
  row=$((row + 1))
done
[ -e "$E2E_DIR/Ballista.CFG" ] && e2e_fail "the settings file exists before it was accepted"

e2e_keys Return
e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_expect 22 49 0 7 ' Ins '
expected="$(printf 'EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n' | od -An -v -tx1 | tr -d ' \n')"
[ -f "$E2E_DIR/Ballista.CFG" ] || e2e_fail "Enter wrote no Ballista.CFG"
[ "$(e2e_hex "$E2E_DIR/Ballista.CFG")" = "$expected" ] ||
  e2e_fail "Ballista.CFG holds $(e2e_hex "$E2E_DIR/Ballista.CFG"), not $expected"

e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "Esc ended the program with status $E2E_STATUS"
[ -f "$E2E_DIR/Ballista.Dat" ] || e2e_fail "no Ballista.Dat after the scoresheet"
[ -s "$E2E_DIR/Ballista.Dat" ] && e2e_fail "Ballista.Dat is not empty"
echo PASS
