#!/usr/bin/env bash
# Gamepad taps of 30 ms in a real window under Xvfb: all seen, at once.
# Usage: gamepad_taps_test.sh GAMEPAD_TAPS
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# An Xvfb display of our own, a scratch folder ($work), clean-up on exit.
source "$here/../../bench/xvfb_session.sh"
start_xvfb
cd "$work" || exit 1
SDL_AUDIODRIVER=dummy timeout 60 "$program"
