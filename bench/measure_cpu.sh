#!/usr/bin/env bash
# CPU of the real program, % of one core, and its wake-ups per second
# (voluntary and involuntary context switches of all its threads) while it
# waits for a person: on the configuration screen, on the scoresheet, and on
# the battlefield during an aiming wait with the sky animation running.
# Under Xvfb in the default window, SECONDS per run, median of three runs.
# Usage: bench/measure_cpu.sh [BUILD_DIR] [SECONDS]   (default: build, 20)
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../build}")"
seconds="${2:-20}"
E2E_BALLISTA="$build/ballista"
E2E_SCREEN="$build/tests/e2e/e2e_screen"
set -uo pipefail
. "$here/../tests/e2e/e2e_lib.sh"
e2e_begin
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"

# Clock ticks of CPU time (exited threads included) and context switches.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# "THREAD SWITCHES" for each thread alive now.
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v t="${task##*/}" '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2}
      END {if (NR) print t, n}' "$task/status" 2>/dev/null
  done
}
# Switches between two snapshots; a thread that ended in between takes its
# last switches with it, so the figure can only fall short.
switches_between() {
  awk 'NR == FNR {before[$1] = $2; next} {n += $2 - before[$1]} END {print n + 0}' "$1" "$2"
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# Starts the game afresh and brings it to the screen named.
reach() {
  rm -rf "$E2E_DIR"
  mkdir "$E2E_DIR"
  printf 'EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
  { printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } \
    >"$E2E_DIR/Ballista.Dat"
  E2E_SHOTS=0
  e2e_start_game
  e2e_wait_for 'Game Configuration' 15
  [ "$1" = configuration ] && return
  e2e_keys Return
  e2e_wait_for 'ScoreSheet & Player Selection' 15
  [ "$1" = scoresheet ] && return
  e2e_choose_ann_and_bob
  local deadline=$((SECONDS + 30))
  E2E_AIMING=0
  until [ "$E2E_AIMING" != 0 ]; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait on the battlefield"
    sleep 0.2
    e2e_read_battlefield
  done
}

hz=$(getconf CLK_TCK)
for place in configuration scoresheet battlefield; do
  cpus=()
  wakeups=()
  for run in 1 2 3; do
    reach "$place"
    # The audio device closes a few seconds after the last key's click.
    sleep 5
    ticks0=$(cpu_ticks "$E2E_GAME_PID")
    switches "$E2E_GAME_PID" >"$E2E_WORK/switches0"
    sleep "$seconds"
    ticks1=$(cpu_ticks "$E2E_GAME_PID")
    switches "$E2E_GAME_PID" >"$E2E_WORK/switches1"
    kill "$E2E_GAME_PID"
    wait "$E2E_GAME_PID" 2>/dev/null
    E2E_GAME_PID=""
    cpus+=("$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$seconds" \
      'BEGIN {printf "%.2f", 100 * t / hz / s}')")
    switched=$(switches_between "$E2E_WORK/switches0" "$E2E_WORK/switches1")
    wakeups+=("$(awk -v n="$switched" -v s="$seconds" 'BEGIN {printf "%.1f", n / s}')")
    echo "$place, run $run: CPU ${cpus[-1]}% of one core, ${wakeups[-1]} wake-ups/s"
  done
  echo "$place: median CPU $(median "${cpus[@]}")% of one core," \
    "$(median "${wakeups[@]}") wake-ups/s"
done
