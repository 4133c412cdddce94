#!/usr/bin/env bash
# Gamepad taps of 30 ms in a real window under Xvfb: all seen, at once.
# Usage: gamepad_taps_test.sh GAMEPAD_TAPS
set -uo pipefail
program="$1"
# shellcheck source=SCRIPTDIR/../../tools/x11/xvfb_session.sh
. "$(dirname "$0")/../../tools/x11/xvfb_session.sh"
work="$(mktemp -d)"
cleanup() {
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start
cd "$work" || exit 1
SDL_AUDIODRIVER=dummy timeout 60 "$program"
