#!/usr/bin/env bash
# The real program's first window on an X screen of a given size (no window
# manager, so the usable area is the whole screen): WIDTHxHEIGHT exactly.
# Usage: first_window_test.sh BALLISTA SCREEN WIDTHxHEIGHT
program="$1"
export XVFB_SCREEN="$2x24"
wanted="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# An Xvfb display of our own, a scratch folder ($work), clean-up on exit.
source "$here/../../bench/xvfb_session.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_xvfb
SDL_AUDIODRIVER=dummy "$program" --data-dir "$work/data" >"$work/program.log" 2>&1 &
started_pids+=($!)
wait_for_window "${started_pids[0]}" || fail "no window named Ballista"
window="$(xdotool search --pid "${started_pids[0]}" --name '^Ballista$' | head -n 1)"
eval "$(timeout 5 xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = "$wanted" ] ||
  fail "on a $2 screen the first window is ${WIDTH}x${HEIGHT}, not $wanted"
echo "on a $2 screen the first window is $wanted"
