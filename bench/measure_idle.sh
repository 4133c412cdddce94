#!/usr/bin/env bash
# CPU and wake-ups of the real program while it waits for a key, and its peak
# memory: under Xvfb, 20 s after the window is up, median of three runs.
# Usage: bench/measure_idle.sh [BALLISTA_BINARY]   (default: build/ballista)
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "${1:-$here/../build/ballista}")"
seconds="${IDLE_SECONDS:-20}"
source "$here/xvfb_session.sh"

# Clock ticks of CPU time and context switches of all the process's threads.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}

start_xvfb
hz=$(getconf CLK_TCK)
cpus=()
wakeups=()
peaks=()
for run in 1 2 3; do
  mkdir -p "$work/run$run"
  (cd "$work/run$run" && exec env SDL_AUDIODRIVER=dummy "$program" --data-dir . 2>"$work/run$run.log") &
  pid=$!
  started_pids+=("$pid")
  wait_for_window "$pid" || { echo "no window" >&2; exit 1; }
  sleep 2  # the first frames and the settings file are written
  ticks0=$(cpu_ticks "$pid")
  switches0=$(switches "$pid")
  sleep "$seconds"
  ticks1=$(cpu_ticks "$pid")
  switches1=$(switches "$pid")
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null
  cpus+=("$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}')")
  wakeups+=("$(awk -v n=$((switches1 - switches0)) -v s="$seconds" 'BEGIN {printf "%.1f", n / s}')")
  peaks+=("$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')")
  echo "run $run: CPU ${cpus[-1]}% of one core, ${wakeups[-1]} wake-ups/s, peak RSS ${peaks[-1]} MiB"
done
echo "median: CPU $(median "${cpus[@]}")% of one core, $(median "${wakeups[@]}") wake-ups/s," \
  "peak RSS $(median "${peaks[@]}") MiB"
