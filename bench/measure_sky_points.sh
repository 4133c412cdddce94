#!/usr/bin/env bash
# The aiming wait beside its floor, at 1x and 2x window scale: CPU of the
# program and of the X server together, % of one core, while a person aims
# with the sky animated, against bench's bare SDL program that presents the
# same specks at the same pace (bench/sdl_floor/sky_points.cpp). Both take turns
# on one X server, WAIT_SECONDS (20) per run; CPU is the threads' run time
# from /proc (nanoseconds, not clock ticks). Medians of RUNS and their ratio.
# Usage: bench/measure_sky_points.sh [BUILD_DIR] [RUNS]   (default: build, 5)
# shellcheck source-path=SCRIPTDIR
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../build}")"
runs="${2:-5}"
wait_seconds="${WAIT_SECONDS:-20}"
E2E_BALLISTA="$build/ballista"
E2E_SCREEN="$build/tools/x11/e2e_screen"
specks="$build/bench/sky_points"
set -uo pipefail
for program in "$E2E_BALLISTA" "$E2E_SCREEN" "$specks"; do
  [ -x "$program" ] || { echo "missing $program (build with the SDL host, tests and bench)" >&2; exit 1; }
done
# The 2x window must fit on the X screen, or the server would skip what is off it.
export E2E_SCREEN_SIZE=2048x1536
# shellcheck source=SCRIPTDIR/../tools/x11/e2e_lib.sh
. "$here/../tools/x11/e2e_lib.sh"
e2e_begin
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); X display $DISPLAY"
echo "load at the start:$(uptime | sed 's/.*load average//')"

median() {
  printf '%s\n' "$@" | sort -g |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "-"), a / b}'; }

# Nanoseconds every live thread of the processes given has run.
run_time() {
  local pid
  for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done |
    awk '{n += $1} END {printf "%.0f\n", n}'
}

# Prints "PROGRAM_CPU X_CPU TOTAL_CPU" (% of one core) over WAIT_SECONDS.
measure_wait() {
  local p0 x0 p1 x1
  p0=$(run_time "$1")
  x0=$(run_time "$E2E_XVFB_PID")
  sleep "$wait_seconds"
  p1=$(run_time "$1")
  x1=$(run_time "$E2E_XVFB_PID")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v s="$wait_seconds" \
    'BEGIN {printf "%.3f %.3f %.3f\n", p / s / 1e7, x / s / 1e7, (p + x) / s / 1e7}'
}

stop_program() {
  kill "$E2E_GAME_PID" 2>/dev/null
  wait "$E2E_GAME_PID" 2>/dev/null
  E2E_GAME_PID=""
}

# The game in a WIDTH x HEIGHT window, in a person's aiming wait.
reach_aiming() {
  rm -rf "$E2E_DIR"
  mkdir "$E2E_DIR"
  printf 'EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
  { printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } \
    >"$E2E_DIR/Ballista.Dat"
  E2E_SHOTS=0
  e2e_start_game
  timeout 5 xdotool windowsize --sync "$E2E_WINDOW" "$1" "$2" || e2e_fail "cannot resize the window"
  e2e_wait_for 'Game Configuration' 15
  e2e_keys Return
  e2e_wait_for 'ScoreSheet & Player Selection' 15
  e2e_choose_ann_and_bob
  local deadline=$((SECONDS + 30))
  E2E_AIMING=0
  until [ "$E2E_AIMING" != 0 ]; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait on the battlefield"
    sleep 0.2
    e2e_read_battlefield
  done
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  timeout 5 xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  # The audio device closes a few seconds after the last key's click.
  sleep 5
}

start_specks() {
  (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy "$specks" "$1" "$2") \
    2>"$E2E_WORK/specks.log" &
  E2E_GAME_PID=$!
  timeout 10 xdotool search --sync --onlyvisible --pid "$E2E_GAME_PID" --name '^Ballista$' \
    >/dev/null || e2e_fail "the specks program showed no window"
  sleep 2
}

echo
echo "== aiming wait: program + X server, $wait_seconds s per run, $runs runs, taking turns"
# The windows in which the picture is 1x and 2x 640 x 480 (see window_size.cpp).
for size in 660x500 1320x1000; do
  width=${size%x*} height=${size#*x}
  floor_total=() game_total=() floor_parts=() game_parts=()
  for run in $(seq "$runs"); do
    start_specks "$width" "$height"
    read -r pc xc tc < <(measure_wait "$E2E_GAME_PID")
    stop_program
    floor_total+=("$tc") floor_parts+=("$pc+$xc")
    reach_aiming "$width" "$height"
    read -r gp gx gt < <(measure_wait "$E2E_GAME_PID")
    stop_program
    game_total+=("$gt") game_parts+=("$gp+$gx")
    echo "$size run $run: specks $pc + X $xc = $tc %; ballista $gp + X $gx = $gt %"
  done
  f=$(median "${floor_total[@]}") g=$(median "${game_total[@]}")
  echo "$size median: specks $f %, ballista $g % of one core; ratio $(ratio "$g" "$f")" \
    "(target <= 1.15)"
done
echo
echo "load at the end:$(uptime | sed 's/.*load average//')"
