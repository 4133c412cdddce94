# shellcheck shell=bash
# Sourced by every test and benchmark that needs an X server: an Xvfb of its
# own on a free display.
#   xvfb_start [SCREEN]  starts Xvfb (SCREEN as WIDTHxHEIGHTxDEPTH, default
#                        1280x1024x24), waits until it takes connections and
#                        exports DISPLAY; XVFB_PID is its id. When no Xvfb
#                        starts, says so and exits with 77, the tests' "skipped".
#   xvfb_stop            ends that Xvfb, by its id, and nothing else; call it
#                        from the caller's clean-up.
# Xvfb picks the display itself, so that runs side by side never clash;
# XVFB_FIRST_DISPLAY=N takes the first free display from :N up instead.

XVFB_PID=""
xvfb_dir=""

xvfb_end_server() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# Starts Xvfb on display NUMBER (or one of its own choosing when empty) and
# waits until it reports the display it serves; fails when it ends first.
xvfb_try() {
  local number="$1" screen="$2"
  : >"$xvfb_dir/display"
  Xvfb ${number:+":$number"} -displayfd 3 -br -noreset -nolisten tcp -screen 0 "$screen" \
    3>"$xvfb_dir/display" >"$xvfb_dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$xvfb_dir/display" ]; then
      DISPLAY=":$(head -n 1 "$xvfb_dir/display")"
      export DISPLAY
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  xvfb_end_server
  return 1
}

xvfb_start() {
  local screen="${1:-1280x1024x24}" number="${XVFB_FIRST_DISPLAY:-}"
  xvfb_dir="$(mktemp -d)"
  if [ -z "$number" ]; then
    xvfb_try "" "$screen" && return 0
  else
    # Another program may take the same number at the same moment: try on.
    for _ in $(seq 20); do
      while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
        number=$((number + 1))
      done
      xvfb_try "$number" "$screen" && return 0
      number=$((number + 1))
    done
  fi
  echo "SKIP: Xvfb could not start" >&2
  cat "$xvfb_dir/xvfb.log" >&2
  xvfb_stop
  exit 77
}

xvfb_stop() {
  xvfb_end_server
  [ -n "$xvfb_dir" ] && rm -rf "$xvfb_dir"
  xvfb_dir=""
}
