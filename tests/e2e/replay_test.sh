#!/usr/bin/env bash
# A set played in the real window against the computer (keys sent with
# xdotool) is kept as a replay; --verify-replay plays it on the headless host
# and both runs note the screen at every wait and every tone: the notes must
# be the same. One input byte changed (the checksum made to match again) must
# make the replay fail.
# Usage: replay_test.sh BALLISTA E2E_SCREEN
set -uo pipefail
E2E_BALLISTA="$(realpath "$1")"
E2E_SCREEN="$(realpath "$2")"
# shellcheck source=SCRIPTDIR/../../tools/x11/e2e_lib.sh
. "$(dirname "$0")/../../tools/x11/e2e_lib.sh"
e2e_begin

printf 'EGA\r\nSOUND\r\nVARIABLE\r\n99\r\nSHOW\r\nCOMPUTER\r\n' >"$E2E_DIR/Ballista.CFG"
{ printf 'Zed       '; printf '\x03\x00\x01\x00\x28\x00\x37\x00'; } >"$E2E_DIR/Ballista.Dat"
e2e_start_game BALLISTA_WAIT_TRACE="$E2E_WORK/played.trace"
e2e_small_window

e2e_wait_for 'Game Configuration' 15
e2e_keys Return
e2e_wait_for 'Select a Computer Skill Level-' 10
e2e_keys Return
e2e_wait_for 'ScoreSheet & Player Selection' 15
e2e_keys Return
e2e_wait_for 'Round  1' 20
# A click on the battlefield and some restless pointer moves, then the round.
timeout 5 xdotool mousemove --window "$E2E_WINDOW" 300 200 click 1 mousemove --window "$E2E_WINDOW" 100 100
e2e_play_until 'Round  2' 120 2
deadline=$((SECONDS + 60))
while :; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no aiming wait for Zed in round 2"
  e2e_read_battlefield
  [ "$E2E_ROUND" = 2 ] && [ "$E2E_AIMING" = 1 ] && break
  sleep 0.2
done
e2e_keys Right Right Escape
e2e_wait_for 'Press any key' 20
e2e_keys space
e2e_wait_for 'Game Configuration' 15
e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the game ended with status $E2E_STATUS"

replay="$(ls "$E2E_DIR"/replays/*_Zed_vs_Computer.replay 2>/dev/null | head -n 1)"
[ -n "$replay" ] || e2e_fail "no replay was kept: $(ls -R "$E2E_DIR")"
BALLISTA_WAIT_TRACE="$E2E_WORK/replayed.trace" "$E2E_BALLISTA" --verify-replay "$replay" \
  >"$E2E_WORK/verify.out" 2>&1 || e2e_fail "the replay does not verify: $(cat "$E2E_WORK/verify.out")"
grep -q '^Round 1: ' "$E2E_WORK/verify.out" || e2e_fail "no round in: $(cat "$E2E_WORK/verify.out")"
[ "$(grep -c '^screen' "$E2E_WORK/played.trace")" -gt 100 ] ||
  e2e_fail "too few screens noted while playing"
diff "$E2E_WORK/played.trace" "$E2E_WORK/replayed.trace" >"$E2E_WORK/trace.diff" ||
  e2e_fail "the replay differs from the set played: $(head -20 "$E2E_WORK/trace.diff")"

# Watching it in the window: the pace and the pause show in the title, the
# skips go on, Esc ends it, and nothing is written.
players_before="$(e2e_hex "$E2E_DIR/Ballista.Dat")"
(cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy "$E2E_BALLISTA" --replay "$replay") \
  >"$E2E_WORK/watch.out" 2>&1 &
E2E_GAME_PID=$!
E2E_WINDOW=""
for _ in $(seq 100); do
  E2E_WINDOW=$(timeout 5 xdotool search --onlyvisible --pid "$E2E_GAME_PID" \
    --name '^Ballista - replay x1$' 2>/dev/null | head -n 1)
  [ -n "$E2E_WINDOW" ] && break
  sleep 0.1
done
[ -n "$E2E_WINDOW" ] || e2e_fail "no window titled for the replay: $(cat "$E2E_WORK/watch.out")"
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the replay's window"
title_is() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$E2E_WINDOW" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  e2e_fail "the title is \"$(xdotool getwindowname "$E2E_WINDOW")\", not \"$1\""
}
e2e_keys plus
title_is 'Ballista - replay x4'
e2e_keys space
title_is 'Ballista - replay x4 (paused)'
e2e_keys space Right Next minus
title_is 'Ballista - replay x1'
e2e_keys Escape
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "watching ended with status $E2E_STATUS"
[ "$(e2e_hex "$E2E_DIR/Ballista.Dat")" = "$players_before" ] || e2e_fail "watching changed Ballista.Dat"
[ "$(ls "$E2E_DIR"/replays | wc -l)" = 1 ] || e2e_fail "watching kept a replay: $(ls "$E2E_DIR"/replays)"

# A key from a third of the way in, moved by one step, resealed.
python3 - "$replay" "$E2E_WORK/changed.replay" <<'PY' || e2e_fail "cannot change the replay"
import sys
data = bytearray(open(sys.argv[1], "rb").read())
body = data[:-8]
at = next(i for i in range(len(body) // 3, len(body))
          if body[i] & 0xF0 == 0x90 and 1 <= body[i] & 0x07 <= 5)
body[at] ^= 0x01
h = 14695981039346656037
for b in body:
    h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
open(sys.argv[2], "wb").write(bytes(body) + h.to_bytes(8, "little"))
PY
if BALLISTA_WAIT_TRACE="$E2E_WORK/changed.trace" "$E2E_BALLISTA" --verify-replay \
  "$E2E_WORK/changed.replay" >"$E2E_WORK/changed.out" 2>&1; then
  cmp -s "$E2E_WORK/changed.trace" "$E2E_WORK/played.trace" &&
    e2e_fail "a changed input went unnoticed"
fi
echo PASS
