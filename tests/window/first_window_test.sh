#!/usr/bin/env bash
# The real program's first window on an X screen of a given size (no window
# manager, so the usable area is the whole screen): WIDTHxHEIGHT exactly.
# Usage: first_window_test.sh BALLISTA SCREEN WIDTHxHEIGHT
set -uo pipefail
program="$1"
screen="$2"
wanted="$3"
# shellcheck source=SCRIPTDIR/../../tools/x11/xvfb_session.sh
. "$(dirname "$0")/../../tools/x11/xvfb_session.sh"
work="$(mktemp -d)"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_start "${screen}x24"
SDL_AUDIODRIVER=dummy "$program" --data-dir "$work/data" >"$work/program.log" 2>&1 &
program_pid=$!
window="$(timeout 10 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Ballista$' |
  head -n 1)"
[ -n "$window" ] || fail "no window named Ballista"
eval "$(timeout 5 xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = "$wanted" ] ||
  fail "on a $screen screen the first window is ${WIDTH}x${HEIGHT}, not $wanted"
echo "on a $screen screen the first window is $wanted"
