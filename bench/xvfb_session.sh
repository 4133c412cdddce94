# Sourced by the measurement scripts: an Xvfb display of their own, a scratch
# directory to run the program in, and clean-up of what they started.
# Defines: start_xvfb (its screen is $XVFB_SCREEN, else 1280x1024x24),
# wait_for_window PID, median NUMBERS...
set -uo pipefail

work="$(mktemp -d)"
xvfb_pid=""
started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  local display="${BENCH_DISPLAY:-57}"
  for _ in 1 2 3 4 5; do
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
      display=$((display + 1))
    done
    Xvfb ":$display" -noreset -nolisten tcp -screen 0 "${XVFB_SCREEN:-1280x1024x24}" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      [ -e "/tmp/.X11-unix/X$display" ] && break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$display"
      return
    fi
    # Another program took this display at the same moment: try the next.
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    display=$((display + 1))
  done
  echo "Xvfb could not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
}

# Waits until the program's window exists.
wait_for_window() {
  timeout 10 xdotool search --sync --onlyvisible --pid "$1" --name '^Ballista$' >/dev/null
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
