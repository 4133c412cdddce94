#!/usr/bin/env bash
# Key-to-screen latency of the real program under Xvfb: a key pressed through
# XTest until the screen shows its effect, on the configuration screen (Down
# and Up move the highlight) and on the battlefield during a person's aiming
# wait with the sky animation running (Right and Left change the angle).
# Usage: bench/measure_latency.sh [BUILD_DIR] [KEYS]   (default: build, 200)
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../build}")"
keys="${2:-200}"
E2E_BALLISTA="$build/ballista"
E2E_SCREEN="$build/tests/e2e/e2e_screen"
probe="$build/tests/e2e/key_to_screen"
set -uo pipefail
. "$here/../tests/e2e/e2e_lib.sh"
e2e_begin
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"

printf 'EGA\r\nSOUND\r\nNONE\r\n99\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
{ printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } >"$E2E_DIR/Ballista.Dat"
e2e_start_game
eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
echo "window ${WIDTH}x${HEIGHT}"

# Measures on the cells from (row1, column1) to (row2, column2).
measure() {
  local what="$1" row1="$2" column1="$3" row2="$4" column2="$5" key_a="$6" key_b="$7" area
  e2e_shot
  e2e_root_shot
  area="$("$E2E_SCREEN" rectangle "$E2E_SHOT" "$E2E_WORK/root.png" "$row1" "$column1" "$row2" \
    "$column2")" || e2e_fail "cannot find the cells on the X screen"
  # shellcheck disable=SC2086
  timeout 300 "$probe" $area "$key_a" "$key_b" "$keys" >"$E2E_WORK/latency.log" ||
    e2e_fail "$what: $(tail -n 1 "$E2E_WORK/latency.log")"
  echo "$what: $(tail -n 1 "$E2E_WORK/latency.log")"
}

e2e_wait_for 'Game Configuration' 15
measure "configuration screen, Down/Up" 8 34 9 46 Down Up

e2e_keys Return
e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_choose_ann_and_bob
deadline=$((SECONDS + 30))
until [ "${E2E_AIMING:-0}" != 0 ]; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait on the battlefield"
  sleep 0.2
  e2e_read_battlefield
done
# The game's pointer stays out of the measured cells.
timeout 5 xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
column=$((E2E_AIMING == 1 ? 13 : 76))
measure "battlefield aiming, Right/Left" 1 "$column" 1 $((column + 2)) Right Left
