# Shared by the end-to-end tests and the process benchmarks: an X server of
# our own, the real program in it, keys through xdotool and screenshots read
# back with e2e_screen. Every wait is bounded; only processes started here are
# ended, by their ids.
#
# The caller sets E2E_BALLISTA and E2E_SCREEN (the two programs, as absolute
# paths), then calls e2e_begin. The game runs in the fresh directory $E2E_DIR.

E2E_WORK=""
E2E_DIR=""
E2E_XVFB_PID=""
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
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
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

# Starts an X server on a free display; exits with 77 (skip) when none starts.
e2e_begin() {
  E2E_WORK="$(mktemp -d)"
  E2E_DIR="$E2E_WORK/game"
  mkdir "$E2E_DIR"
  trap e2e_cleanup EXIT
  local display=70
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -br -noreset -nolisten tcp -screen 0 1280x1024x24 \
    >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local i
  for i in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -e "/tmp/.X11-unix/X$display" ] || ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    echo "SKIP: Xvfb could not start" >&2
    cat "$E2E_WORK/xvfb.log" >&2
    exit 77
  fi
  export DISPLAY=":$display"
}

# Starts the game in $E2E_DIR (extra environment as NAME=VALUE arguments),
# waits for its window and gives it the keyboard focus.
e2e_start_game() {
  (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy "$@" "$E2E_BALLISTA") \
    2>"$E2E_WORK/game.log" &
  E2E_GAME_PID=$!
  local i
  for i in $(seq 100); do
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

# Presses keys one after another, slowly enough that the game takes each key
# in a wait of its own (a wait drops keys typed before it began).
e2e_keys() {
  kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended unexpectedly"
  timeout 30 xdotool key --delay "${E2E_KEY_DELAY:-60}" "$@" || e2e_fail "xdotool could not type $*"
}

# Ctrl+F5, then waits for the new screenshot; E2E_SHOT is its path.
e2e_shot() {
  kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended unexpectedly"
  E2E_SHOTS=$((E2E_SHOTS + 1))
  E2E_SHOT="$E2E_DIR/$(printf 'ballista_%03d.png' "$E2E_SHOTS")"
  timeout 5 xdotool key ctrl+F5 || e2e_fail "xdotool could not press Ctrl+F5"
  local i
  for i in $(seq 100); do
    [ -s "$E2E_SHOT" ] && return 0
    sleep 0.05
  done
  e2e_fail "Ctrl+F5 saved no $E2E_SHOT"
}

# A screenshot read as text into $E2E_WORK/screen.txt.
e2e_read_screen() {
  e2e_shot
  local i
  for i in 1 2 3 4 5; do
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
  local seconds="$1" i
  for i in $(seq $((seconds * 10))); do
    if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
      wait "$E2E_GAME_PID"
      E2E_STATUS=$?
      E2E_GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the game did not end within ${seconds} s"
}

# The bytes of a file as hex, for comparisons.
e2e_hex() {
  od -An -v -tx1 "$1" | tr -d ' \n'
}
