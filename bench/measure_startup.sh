#!/usr/bin/env bash
# Start-up time of the real program under Xvfb: from exec to its first
# presented frame (the program reports that moment when
# BALLISTA_TRACE_FIRST_FRAME=1), median of several runs.
# Usage: bench/measure_startup.sh [BALLISTA_BINARY] [RUNS]   (default: build/ballista, 9)
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "${1:-$here/../build/ballista}")"
runs="${2:-9}"
source "$here/xvfb_session.sh"

start_xvfb
times=()
cpu_times=()
for run in $(seq "$runs"); do
  mkdir -p "$work/run$run"
  log="$work/run$run.log"
  # The shell notes the time and becomes the program, with no process in between.
  (cd "$work/run$run" &&
    exec bash -c 'echo "exec at $EPOCHREALTIME" >&2; exec env "$@"' _ \
      SDL_AUDIODRIVER=dummy BALLISTA_TRACE_FIRST_FRAME=1 "$program" --data-dir . 2>"$log") &
  pid=$!
  started_pids+=("$pid")
  for _ in $(seq 100); do
    grep -q "first frame at" "$log" 2>/dev/null && break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  start=$(awk '/^exec at/ {print $3}' "$log")
  frame=$(awk '/first frame at/ {print $5}' "$log")
  cpu=$(awk '/first frame at/ {print $7}' "$log")
  if [ -z "$start" ] || [ -z "$frame" ]; then
    echo "run $run: no first frame reported" >&2
    cat "$log" >&2
    exit 1
  fi
  times+=("$(awk -v a="$start" -v b="$frame" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
  cpu_times+=("$cpu")
  echo "run $run: ${times[-1]} ms (CPU ${cpu} ms)"
done
echo "median: $(median "${times[@]}") ms from exec to the first frame," \
  "$(median "${cpu_times[@]}") ms of CPU time"
