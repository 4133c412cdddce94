#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the real program through a whole set of
# ten rounds between two people, played with scripted shots under Xvfb in
# the default window, from start-up to the closing prompt.
# Usage: bench/measure_memory.sh [BUILD_DIR]   (default: build)
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../build}")"
E2E_BALLISTA="$build/ballista"
E2E_SCREEN="$build/tools/x11/e2e_screen"
set -uo pipefail
# shellcheck source=SCRIPTDIR/../tools/x11/e2e_lib.sh
. "$here/../tools/x11/e2e_lib.sh"
e2e_begin
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"

peak() { awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$E2E_GAME_PID/status"; }

printf 'EGA\r\nSOUND\r\nNONE\r\n99\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
{ printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } >"$E2E_DIR/Ballista.Dat"
e2e_start_game
e2e_wait_for 'Game Configuration' 15
echo "configuration screen: peak RSS $(peak) MiB"
e2e_keys Return
e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_choose_ann_and_bob
e2e_play_until 'Final Rating' 400
e2e_wait_for 'Press any key' 20
echo "whole set of ten rounds: peak RSS $(peak) MiB"
