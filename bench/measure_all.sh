#!/usr/bin/env bash
# Every process-level figure of the real program beside its floor, in one run
# on one X server, the program and its floor taking turns:
#   start-up     exec to the first presented frame, against bench's bare SDL
#                program (same window, one fill, one present);
#   waiting      CPU (% of one core) and wake-ups/s of the program and of the X
#                server together, on the configuration screen, on the
#                scoresheet and in a person's aiming wait with the sky
#                animated, against the bare program waiting;
#   memory       peak RSS in the aiming wait at the default window and at
#                1920 x 1440, against the bare program at the same sizes;
#   key to screen  a key through XTest until the screen shows its effect
#                (configuration screen Down/Up, aiming wait Right/Left), each
#                run's median and p99, and the spread of the p99 over the runs.
# Usage: bench/measure_all.sh [BUILD_DIR] [RUNS]   (default: build, 9)
# Environment: WAIT_SECONDS (20) and WAIT_RUNS (3) per waiting figure,
# LATENCY_RUNS (5) and KEYS (200) per latency run, BENCH_DISPLAY=N to take
# the first free X display from :N up instead of the first free one,
# SECTIONS to run only some of "startup waiting latency".
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../build}")"
runs="${2:-9}"
wait_seconds="${WAIT_SECONDS:-20}"
wait_runs="${WAIT_RUNS:-3}"
latency_runs="${LATENCY_RUNS:-5}"
keys="${KEYS:-200}"
sections=" ${SECTIONS:-startup waiting latency} "
E2E_BALLISTA="$build/ballista"
E2E_SCREEN="$build/tools/x11/e2e_screen"
bare="$build/bench/bare_window"
probe="$build/bench/key_to_screen"
set -uo pipefail
# shellcheck source=SCRIPTDIR/../tools/x11/e2e_lib.sh
. "$here/../tools/x11/e2e_lib.sh"
for program in "$E2E_BALLISTA" "$E2E_SCREEN" "$bare" "$probe"; do
  [ -x "$program" ] || { echo "missing $program (build with the SDL host and bench)" >&2; exit 1; }
done

[ -n "${BENCH_DISPLAY:-}" ] && export XVFB_FIRST_DISPLAY="$BENCH_DISPLAY"
e2e_begin
# The game tells on its standard output where each screenshot went.
exec > >(grep --line-buffered -v '^Ballista: screenshot saved to ')
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); X display $DISPLAY"
echo "load at the start:$(uptime | sed 's/.*load average//')"

median() {
  printf '%s\n' "$@" | sort -g |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "-"), a / b}'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo " to " hi}'; }

# --- start-up ----------------------------------------------------------------

# Runs PROGRAM in the game's directory until it reports its first frame;
# prints "WALL_MS CPU_MS MINOR_FAULTS" (faults as read just after that frame).
first_frame() {
  local log="$E2E_WORK/first.log" pid start frame cpu faults=""
  rm -f "$log"
  (cd "$E2E_DIR" &&
    exec bash -c 'echo "exec at $EPOCHREALTIME" >&2; exec env "$@"' _ \
      SDL_AUDIODRIVER=dummy BALLISTA_TRACE_FIRST_FRAME=1 "$@" 2>"$log") &
  pid=$!
  for _ in $(seq 200); do
    if grep -q "first frame at" "$log" 2>/dev/null; then
      faults=$(awk '{print $10}' "/proc/$pid/stat" 2>/dev/null)
      break
    fi
    sleep 0.02
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  start=$(awk '/^exec at/ {print $3}' "$log")
  frame=$(awk '/first frame at/ {print $(NF - 3)}' "$log")
  cpu=$(awk '/first frame at/ {print $(NF - 1)}' "$log")
  if [ -z "$start" ] || [ -z "$frame" ]; then
    cat "$log" >&2
    e2e_fail "$1 reported no first frame"
  fi
  awk -v a="$start" -v b="$frame" -v c="$cpu" -v f="${faults:-0}" \
    'BEGIN {printf "%.1f %s %s\n", (b - a) * 1000, c, f}'
}

stop_game() {
  kill "$E2E_GAME_PID" 2>/dev/null
  wait "$E2E_GAME_PID" 2>/dev/null
  E2E_GAME_PID=""
}

# The bare program opens a window of the game's default size.
e2e_start_game
eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
bare_size=("$WIDTH" "$HEIGHT")
stop_game
echo "default window: ${WIDTH} x ${HEIGHT}"

if [[ "$sections" == *" startup "* ]]; then
echo
echo "== start-up: exec to the first presented frame, $runs runs each, taking turns"
bare_wall=() bare_cpu=() bare_faults=() game_wall=() game_cpu=() game_faults=()
for run in $(seq "$runs"); do
  read -r w c f < <(first_frame "$bare" "${bare_size[@]}")
  bare_wall+=("$w") bare_cpu+=("$c") bare_faults+=("$f")
  read -r w c f < <(first_frame "$E2E_BALLISTA")
  game_wall+=("$w") game_cpu+=("$c") game_faults+=("$f")
  echo "run $run: bare SDL ${bare_wall[-1]} ms (CPU ${bare_cpu[-1]} ms, ${bare_faults[-1]} faults)," \
    "ballista ${game_wall[-1]} ms (CPU ${game_cpu[-1]} ms, ${game_faults[-1]} faults)"
done
bw=$(median "${bare_wall[@]}") bc=$(median "${bare_cpu[@]}") gw=$(median "${game_wall[@]}")
gc=$(median "${game_cpu[@]}")
echo "start-up median: bare SDL $bw ms wall, $bc ms CPU, $(median "${bare_faults[@]}") faults;" \
  "ballista $gw ms wall, $gc ms CPU, $(median "${game_faults[@]}") faults"
echo "start-up ratio ballista / bare SDL: wall $(ratio "$gw" "$bw"), CPU $(ratio "$gc" "$bc")" \
  "(target: wall <= 1.10)"
fi

# --- waiting and memory ----------------------------------------------------------

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# "THREAD SWITCHES" for each thread of each process given.
switches() {
  local pid task
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*; do
      awk -v t="${task##*/}" '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2}
        END {if (NR) print t, n}' "$task/status" 2>/dev/null
    done
  done
}
switches_between() {
  awk 'NR == FNR {before[$1] = $2; next} {n += $2 - before[$1]} END {print n + 0}' "$1" "$2"
}
peak_rss() { awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# Measures the program PID and the X server for WAIT_SECONDS; prints
# "PROGRAM_CPU X_CPU TOTAL_CPU PROGRAM_WAKEUPS X_WAKEUPS TOTAL_WAKEUPS".
measure_wait() {
  local pid="$1" p0 x0 p1 x1
  p0=$(cpu_ticks "$pid")
  x0=$(cpu_ticks "$XVFB_PID")
  switches "$pid" >"$E2E_WORK/p0"
  switches "$XVFB_PID" >"$E2E_WORK/x0"
  sleep "$wait_seconds"
  p1=$(cpu_ticks "$pid")
  x1=$(cpu_ticks "$XVFB_PID")
  switches "$pid" >"$E2E_WORK/p1"
  switches "$XVFB_PID" >"$E2E_WORK/x1"
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$wait_seconds" \
    -v pw="$(switches_between "$E2E_WORK/p0" "$E2E_WORK/p1")" \
    -v xw="$(switches_between "$E2E_WORK/x0" "$E2E_WORK/x1")" \
    'BEGIN {printf "%.2f %.2f %.2f %.1f %.1f %.1f\n", 100 * p / hz / s, 100 * x / hz / s,
            100 * (p + x) / hz / s, pw / s, xw / s, (pw + xw) / s}'
}

# Starts the game afresh (in a window of WIDTH x HEIGHT when given) and brings
# it to the configuration screen, the scoresheet or a person's aiming wait.
reach() {
  local place="$1" width="${2:-}" height="${3:-}"
  rm -rf "$E2E_DIR"
  mkdir "$E2E_DIR"
  printf 'EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n' >"$E2E_DIR/Ballista.CFG"
  { printf 'Ann       \0\0\0\0\0\0\0\0'; printf 'Bob       \0\0\0\0\0\0\0\0'; } \
    >"$E2E_DIR/Ballista.Dat"
  E2E_SHOTS=0
  e2e_start_game
  if [ -n "$width" ]; then
    timeout 5 xdotool windowsize --sync "$E2E_WINDOW" "$width" "$height" ||
      e2e_fail "cannot resize the window"
  fi
  e2e_wait_for 'Game Configuration' 15
  [ "$place" = configuration ] && return
  e2e_keys Return
  e2e_wait_for 'ScoreSheet & Player Selection' 15
  [ "$place" = scoresheet ] && return
  e2e_choose_ann_and_bob
  local deadline=$((SECONDS + 30))
  E2E_AIMING=0
  until [ "$E2E_AIMING" != 0 ]; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait on the battlefield"
    sleep 0.2
    e2e_read_battlefield
  done
  # The game's pointer stays out of the way of the measured cells.
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  timeout 5 xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}

# The bare program's window, resized when asked; its pid in E2E_GAME_PID.
start_bare() {
  (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy "$bare" "${bare_size[@]}") \
    2>"$E2E_WORK/bare.log" &
  E2E_GAME_PID=$!
  E2E_WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --pid "$E2E_GAME_PID" \
    --name '^Ballista$' | head -n 1)
  [ -n "$E2E_WINDOW" ] || e2e_fail "the bare SDL program showed no window"
}

if [[ "$sections" == *" waiting "* ]]; then
echo
echo "== waiting: program + X server, ${wait_seconds} s per run, $wait_runs runs, taking turns;"
echo "   peak RSS in the same runs (1920 x 1440: the window resized before the first screen)"
declare -A total_cpu total_wakeups program_cpu x_cpu program_wakeups x_wakeups peaks
places=(bare configuration scoresheet aiming)
for run in $(seq "$wait_runs"); do
  for place in "${places[@]}"; do
    if [ "$place" = bare ]; then
      start_bare
      sleep 2
    else
      reach "$place"
      # The audio device closes a few seconds after the last key's click.
      sleep 5
    fi
    read -r pc xc tc pw xw tw < <(measure_wait "$E2E_GAME_PID")
    peaks[$place]+=" $(peak_rss "$E2E_GAME_PID")"
    stop_game
    program_cpu[$place]+=" $pc" x_cpu[$place]+=" $xc" total_cpu[$place]+=" $tc"
    program_wakeups[$place]+=" $pw" x_wakeups[$place]+=" $xw" total_wakeups[$place]+=" $tw"
    echo "run $run, $place: program $pc % + X $xc % = $tc % of one core;" \
      "wake-ups $pw + $xw = $tw /s; peak RSS ${peaks[$place]##* } MiB"
  done
  start_bare
  timeout 5 xdotool windowsize --sync "$E2E_WINDOW" 1920 1440 || e2e_fail "cannot resize"
  sleep 1
  peaks[bare_large]+=" $(peak_rss "$E2E_GAME_PID")"
  stop_game
  reach aiming 1920 1440
  sleep 1
  peaks[aiming_large]+=" $(peak_rss "$E2E_GAME_PID")"
  stop_game
  echo "run $run, 1920 x 1440: bare SDL peak RSS ${peaks[bare_large]##* } MiB," \
    "aiming wait ${peaks[aiming_large]##* } MiB"
done
for place in "${places[@]}"; do
  # shellcheck disable=SC2086
  echo "$place median: program $(median ${program_cpu[$place]}) % + X $(median ${x_cpu[$place]}) %," \
    "together $(median ${total_cpu[$place]}) % of one core; wake-ups" \
    "$(median ${program_wakeups[$place]}) + $(median ${x_wakeups[$place]}) =" \
    "$(median ${total_wakeups[$place]}) /s"
done
# shellcheck disable=SC2086
{
  echo "aiming wait target: together <= 0.6 % of one core and <= 50 wake-ups/s"
  echo "peak RSS median, default window: bare SDL $(median ${peaks[bare]}) MiB," \
    "aiming wait $(median ${peaks[aiming]}) MiB (target <= 22), ratio" \
    "$(ratio "$(median ${peaks[aiming]})" "$(median ${peaks[bare]})")"
  echo "peak RSS median, 1920 x 1440: bare SDL $(median ${peaks[bare_large]}) MiB," \
    "aiming wait $(median ${peaks[aiming_large]}) MiB (target <= 25), ratio" \
    "$(ratio "$(median ${peaks[aiming_large]})" "$(median ${peaks[bare_large]})")"
}
fi

# --- key to screen -----------------------------------------------------------------

# Measures on the cells from (row1, column1) to (row2, column2); prints the
# probe's summary line.
latency() {
  local row1="$1" column1="$2" row2="$3" column2="$4" key_a="$5" key_b="$6" area
  e2e_shot
  e2e_root_shot
  area="$("$E2E_SCREEN" rectangle "$E2E_SHOT" "$E2E_WORK/root.png" "$row1" "$column1" "$row2" \
    "$column2")" || e2e_fail "cannot find the cells on the X screen"
  # shellcheck disable=SC2086
  timeout 300 "$probe" $area "$key_a" "$key_b" "$keys" >"$E2E_WORK/latency.log" ||
    e2e_fail "key to screen: $(tail -n 1 "$E2E_WORK/latency.log")"
  tail -n 1 "$E2E_WORK/latency.log"
}
field() { sed -E "s/.*$1 ([0-9.]+) ms.*/\\1/"; }

if [[ "$sections" == *" latency "* ]]; then
echo
echo "== key to screen: $keys keys per screen, $latency_runs runs"
config_p99=() config_median=() aiming_p99=() aiming_median=()
for run in $(seq "$latency_runs"); do
  reach configuration
  line=$(latency 8 34 9 46 Down Up)
  config_p99+=("$(field p99 <<<"$line")") config_median+=("$(field median <<<"$line")")
  echo "run $run, configuration screen Down/Up: $line"
  stop_game
  reach aiming
  column=$((E2E_AIMING == 1 ? 13 : 76))
  line=$(latency 1 "$column" 1 $((column + 2)) Right Left)
  aiming_p99+=("$(field p99 <<<"$line")") aiming_median+=("$(field median <<<"$line")")
  echo "run $run, aiming wait Right/Left: $line"
  stop_game
done
echo "key to screen, configuration screen: median of medians $(median "${config_median[@]}") ms," \
  "p99 $(spread "${config_p99[@]}") ms over the runs (median $(median "${config_p99[@]}") ms)"
echo "key to screen, aiming wait: median of medians $(median "${aiming_median[@]}") ms," \
  "p99 $(spread "${aiming_p99[@]}") ms over the runs (median $(median "${aiming_p99[@]}") ms)" \
  "(target: p99 <= 17 ms)"
fi
echo
echo "load at the end:$(uptime | sed 's/.*load average//')"
