# shellcheck shell=bash
# Shared by the end-to-end tests and the process benchmarks: an X server of
# our own (xvfb_session.sh), the real program in it, keys through xdotool and
# screenshots read back with e2e_screen. Every wait is bounded; only processes
# started here are ended, by their ids.
#
# The caller sets E2E_BALLISTA and E2E_SCREEN (the two programs, as absolute
# paths), then calls e2e_begin. The game runs in the fresh directory $E2E_DIR.
# E2E_TRACE=1 shows what the battle driver sees at each look.

# shellcheck source=SCRIPTDIR/xvfb_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

E2E_WORK=""
E2E_DIR=""
E2E_WM_PID=""
E2E_GAME_PID=""
E2E_WINDOW=""
E2E_SHOTS=0
E2E_SHOT=""
E2E_STATUS=""

e2e_cleanup() {
  if [ -n "$E2E_GAME_PID" ]; then
    kill "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null
  fi
  if [ -n "$E2E_WM_PID" ]; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
  fi
  xvfb_stop
  [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
}

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -s "$E2E_WORK/screen.txt" ]; then
    echo "--- last screen ($E2E_SHOT)" >&2
    cat "$E2E_WORK/screen.txt" >&2
  fi
  if [ -s "$E2E_WORK/game.log" ]; then
    echo "--- ballista's stderr" >&2
    cat "$E2E_WORK/game.log" >&2
  fi
  exit 1
}

# Starts an X server on a free display (E2E_SCREEN_SIZE, 1280x1024 if not
# set); exits with 77 (skip) when none starts.
e2e_begin() {
  E2E_WORK="$(mktemp -d)"
  E2E_DIR="$E2E_WORK/game"
  mkdir "$E2E_DIR"
  trap e2e_cleanup EXIT
  xvfb_start "${E2E_SCREEN_SIZE:-1280x1024}x24"
}

# Starts the given window manager and waits until it manages the screen.
e2e_start_wm() {
  "$1" >"$E2E_WORK/wm.log" 2>&1 &
  E2E_WM_PID=$!
  for _ in $(seq 50); do
    grep -q ready "$E2E_WORK/wm.log" && return 0
    kill -0 "$E2E_WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  e2e_fail "the window manager did not start: $(cat "$E2E_WORK/wm.log")"
}

# Starts the game in $E2E_DIR, its data folder (extra environment as
# NAME=VALUE arguments), waits for its window and gives it the keyboard focus.
e2e_start_game() {
  (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy "$@" "$E2E_BALLISTA" --data-dir "$E2E_DIR") \
    >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.log" &
  E2E_GAME_PID=$!
  for _ in $(seq 100); do
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended before its window appeared"
    E2E_WINDOW=$(timeout 5 xdotool search --onlyvisible --pid "$E2E_GAME_PID" \
      --name '^Ballista$' 2>/dev/null | head -n 1)
    [ -n "$E2E_WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$E2E_WINDOW" ] || e2e_fail "no window named Ballista appeared"
  # No window manager runs, so the window is focused directly.
  timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
}

# A small window costs the game less to redraw, which keeps long runs quick.
e2e_small_window() {
  timeout 5 xdotool windowsize --sync "$E2E_WINDOW" 640 480 || e2e_fail "cannot resize the window"
}

# Presses keys one after another, slowly enough that the game takes each key
# in a wait of its own (a wait drops keys typed before it began).
e2e_keys() {
  kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended unexpectedly"
  timeout 30 xdotool key --delay "${E2E_KEY_DELAY:-60}" "$@" || e2e_fail "xdotool could not type $*"
}

# Presses KEY COUNT times, as e2e_keys does.
e2e_key_times() {
  local key="$1" count="$2" presses=()
  for _ in $(seq "$count"); do presses+=("$key"); done
  e2e_keys "${presses[@]}"
}

# Ctrl+F5, then waits for the new screenshot; E2E_SHOT is its path.
e2e_shot() {
  kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended unexpectedly"
  E2E_SHOTS=$((E2E_SHOTS + 1))
  E2E_SHOT="$E2E_DIR/$(printf 'ballista_%03d.png' "$E2E_SHOTS")"
  timeout 5 xdotool key ctrl+F5 || e2e_fail "xdotool could not press Ctrl+F5"
  for _ in $(seq 100); do
    [ -s "$E2E_SHOT" ] && return 0
    sleep 0.05
  done
  e2e_fail "Ctrl+F5 saved no $E2E_SHOT"
}

# A screenshot read as text into $E2E_WORK/screen.txt.
e2e_read_screen() {
  e2e_shot
  for _ in 1 2 3 4 5; do
    # The file may still be being written.
    "$E2E_SCREEN" text "$E2E_SHOT" >"$E2E_WORK/screen.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  e2e_fail "cannot read $E2E_SHOT"
}

e2e_screen_has() {
  grep -q -e "$1" "$E2E_WORK/screen.txt"
}

# Takes screenshots until one shows the pattern, for at most SECONDS.
e2e_wait_for() {
  local pattern="$1" seconds="$2"
  local deadline=$((SECONDS + seconds))
  while :; do
    e2e_read_screen
    e2e_screen_has "$pattern" && return 0
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no \"$pattern\" on the screen after ${seconds} s"
    sleep 0.2
  done
}

# Checks a run of cells of the last screenshot (see e2e_screen expect).
e2e_expect() {
  "$E2E_SCREEN" expect "$E2E_SHOT" "$@" || e2e_fail "the screen does not show \"$5\" at $1,$2"
}

# The X screen as a picture, at $E2E_WORK/root.png.
e2e_root_shot() {
  timeout 10 import -window root "$E2E_WORK/root.png" 2>/dev/null ||
    e2e_fail "import could not take the X screen"
}

# Waits for the game to end within SECONDS; E2E_STATUS is its exit status.
e2e_wait_exit() {
  local seconds="$1"
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
      wait "$E2E_GAME_PID"
      # shellcheck disable=SC2034  # the caller's to read
      E2E_STATUS=$?
      E2E_GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the game did not end within ${seconds} s"
}

# On the scoresheet of the two players Ann and Bob: chooses Ann, then Bob, and
# waits for the battlefield. Each step is checked on the screen, because a key
# that comes while the game is still busy with the last one is dropped.
e2e_choose_ann_and_bob() {
  e2e_keys Return
  e2e_wait_for '#  1   Ann' 10
  local attempt
  for attempt in 1 2 3 4 5; do
    e2e_keys Down
    sleep 0.2
    e2e_shot
    "$E2E_SCREEN" expect "$E2E_SHOT" 12 15 11 1 '  2' 2>/dev/null && break
    [ "$attempt" = 5 ] && e2e_fail "Down does not move the bar to Bob"
  done
  e2e_keys Return
  e2e_wait_for 'Round  1' 20
}

# The bytes of a file as hex, for comparisons.
e2e_hex() {
  od -An -v -tx1 "$1" | tr -d ' \n'
}

# --- the battlefield (EGA: 25 text rows of 14 pixels) ---------------------------

# Reads the battlefield from a fresh screenshot:
#   E2E_ROUND     the round number on the panel (empty when no panel shows)
#   E2E_AIMING    the side whose angle is selected and awaits a key, or 0
#   E2E_ANGLE     that side's angle
#   E2E_MEN       both sides' men, as "m1/m2"
#   E2E_PROMPT    1 when "Press any key" shows
e2e_read_battlefield() {
  e2e_read_screen
  local rows inks
  mapfile -t rows <"$E2E_WORK/screen.txt"
  # The selected value is yellow; spent values are dark.
  mapfile -t inks < <("$E2E_SCREEN" ink "$E2E_SHOT" 1 15 1 78)
  E2E_ROUND=""
  [[ "${rows[4]}" =~ ^\ \ Set\ [\ 0-9][0-9]\ Round\ +([0-9]+) ]] && E2E_ROUND="${BASH_REMATCH[1]}"
  E2E_MEN="${rows[2]:12:3}/${rows[2]:75:3}"
  E2E_MEN="${E2E_MEN// /}"
  E2E_PROMPT=0
  [[ "${rows[*]}" == *"Press any key"* ]] && E2E_PROMPT=1
  E2E_AIMING=0
  E2E_ANGLE=""
  if [ "${inks[0]}" = "#FFFF55" ]; then
    E2E_AIMING=1
    E2E_ANGLE="${rows[0]:12:3}"
  elif [ "${inks[1]}" = "#FFFF55" ]; then
    E2E_AIMING=2
    E2E_ANGLE="${rows[0]:75:3}"
  fi
  E2E_ANGLE="${E2E_ANGLE// /}"
}

# Presses Right or Left until the aiming side's angle reaches `target`, then
# Enter. Keys the game misses are made up at the next sight of the screen.
e2e_aim_and_fire() {
  local target="$1"
  if [ "$E2E_ANGLE" -lt "$target" ]; then
    E2E_KEY_DELAY=25 e2e_key_times Right $((target - E2E_ANGLE))
  elif [ "$E2E_ANGLE" -gt "$target" ]; then
    E2E_KEY_DELAY=25 e2e_key_times Left $((E2E_ANGLE - target))
  else
    e2e_keys Return
  fi
}

# Plays the battle until `stop_pattern` shows on the screen, within SECONDS.
# A person's first turn in a round fires at the starting values (five degrees
# lower in even rounds); every later turn fires straight up, which brings the
# shell down on the shooter's own gun and ends the round. Prompts get a Space.
# With `computer_side` 2 the computer's turns are left alone.
e2e_play_until() {
  local stop_pattern="$1" seconds="$2" computer_side="${3:-0}"
  local deadline=$((SECONDS + seconds))
  local round="" turns=0 turn="" action="" acted_at=0 seen
  while :; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "\"$stop_pattern\" did not come within ${seconds} s"
    e2e_read_battlefield
    e2e_screen_has "$stop_pattern" && return 0
    seen="$E2E_ROUND:$E2E_AIMING:$E2E_MEN:$E2E_ANGLE:$E2E_PROMPT"
    [ -n "${E2E_TRACE:-}" ] && echo "$(date +%T.%N | cut -c1-12) $seen" >&2
    # The last action may not show yet: act again on the same sight only later.
    if [ "$seen" = "$action" ] && [ $((SECONDS - acted_at)) -lt 3 ]; then
      sleep 0.1
      continue
    fi
    if [ "$E2E_PROMPT" = 1 ]; then
      e2e_keys space
    elif [ "$E2E_AIMING" != 0 ] && [ "$E2E_AIMING" != "$computer_side" ] && [ -n "$E2E_ROUND" ]; then
      if [ "$E2E_ROUND" != "$round" ]; then
        round="$E2E_ROUND"
        turns=0
      fi
      if [ "$E2E_ROUND:$E2E_AIMING:$E2E_MEN" != "$turn" ]; then
        turn="$E2E_ROUND:$E2E_AIMING:$E2E_MEN"
        turns=$((turns + 1))
      fi
      if [ "$turns" -gt 1 ]; then
        e2e_aim_and_fire 90
      elif [ $((round % 2)) -eq 0 ]; then
        e2e_aim_and_fire 70
      else
        e2e_aim_and_fire 75
      fi
    else
      sleep 0.1
      continue
    fi
    action="$seen"
    acted_at=$SECONDS
    sleep 0.2
  done
}
