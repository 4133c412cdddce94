#!/usr/bin/env bash
# The real ballista binary without a display: --help and --version answer and
# exit 0; an unknown argument or a missing value is refused with status 2; the data folder is chosen
# (option, a game folder as the current folder, else the XDG data folder) and
# created before the window is looked for; a folder that cannot be created or
# written is reported at once, naming it and the reason, with status 1.
# Usage: cli_test.sh PATH_TO_BALLISTA
set -uo pipefail
binary="$(realpath "$1")"
work="$(mktemp -d)"
chmod 755 "$work"
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run DIR [ARGS...]: the binary in DIR with no display and HOME=$work/home;
# sets status, out and err.
run() {
  local dir="$1"
  shift
  (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME \
    HOME="$work/home" SDL_AUDIODRIVER=dummy timeout 20 "${run_as[@]}" "$binary" "$@") \
    >"$work/out" 2>"$work/err" </dev/null
  status=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}
run_as=()
xdg_folder="$work/home/.local/share/ballista"
mkdir -p "$work/home" "$work/empty"

# --help and --version: no window, no display, no folder made.
run "$work/empty" --help
[ "$status" -eq 0 ] || fail "--help ended with status $status: $err"
grep -q '^Usage: ballista' <<<"$out" || fail "--help shows no usage: $out"
grep -q 'Enter, Space *fire' <<<"$out" || fail "--help does not name the keys"
grep -qF "This run would use $xdg_folder" <<<"$out" || fail "--help does not say where the files are"
[ -z "$err" ] || fail "--help wrote to stderr: $err"
[ -e "$xdg_folder" ] && fail "--help created $xdg_folder"
run "$work/empty" --version
[ "$status" -eq 0 ] && [ "$out" = "Ballista v1.3" ] || fail "--version: status $status, '$out'"

# An unknown argument or a missing value: one line naming it, the usage, status
# 2, and nothing started or made.
for arguments in "--fulscreen" "--data-dir $work/given extra" "--data-dir" "--help=1"; do
  # shellcheck disable=SC2086  # the words are the arguments
  run "$work/empty" $arguments
  [ "$status" -eq 2 ] || fail "'$arguments' ended with status $status"
  [ -z "$out" ] || fail "'$arguments' wrote to stdout: $out"
  head -n 1 <<<"$err" | grep -qE '^ballista: (unknown argument|--[a-z-]+ (needs|takes))' ||
    fail "'$arguments' not named on the first line: $err"
  sed -n 2p <<<"$err" | grep -q '^Usage: ballista' || fail "'$arguments' shows no usage: $err"
  grep -q 'SDL\|display' <<<"$err" && fail "'$arguments' looked for a display: $err"
done
# Two runs at once, such as watching while joining: refused the same way.
run "$work/empty" --watch "http://127.0.0.1:9/#ABCDEF-watch" --join
[ "$status" -eq 2 ] || fail "--watch with --join ended with status $status"
head -n 1 <<<"$err" | grep -qF -- '--join, --watch and --host go one at a time' ||
  fail "--watch with --join not refused: $err"
grep -q 'SDL\|display' <<<"$err" && fail "--watch with --join looked for a display: $err"
[ -e "$work/given" ] && fail "a refused command line still created its folder"
[ -e "$xdg_folder" ] && fail "a refused command line still created $xdg_folder"

# The folder is settled before the display is looked for.
run "$work/empty" --data-dir "$work/given"
[ -d "$work/given" ] || fail "--data-dir did not create its folder"
[ -e "$xdg_folder" ] && fail "--data-dir still created $xdg_folder"

# A game folder of old is kept; an empty folder sends the files to XDG.
mkdir "$work/game"
printf 'VGA\r\n' >"$work/game/Ballista.CFG"
run "$work/game"
[ -e "$xdg_folder" ] && fail "a folder with Ballista.CFG still created $xdg_folder"
run "$work/empty"
[ -d "$xdg_folder" ] || fail "no $xdg_folder created when started in an empty folder"
[ -z "$(ls -A "$work/empty")" ] || fail "files left in the empty current folder: $(ls -A "$work/empty")"

# Folders that cannot be used: reported at once, status 1, nothing made.
touch "$work/file"
run "$work/empty" --data-dir "$work/file/ballista"
[ "$status" -eq 1 ] || fail "a folder under a file: status $status"
[ "$(head -n 1 <<<"$err")" = "Ballista: cannot keep the files in $work/file/ballista: Not a directory" ] ||
  fail "a folder under a file: '$err'"

mkdir -p "$work/locked/game"
printf 'VGA\r\n' >"$work/locked/game/Ballista.CFG"
chmod 555 "$work/locked" "$work/locked/game"
# Permissions do not hold back the superuser: be somebody else.
[ "$(id -u)" -eq 0 ] && run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
run "$work/empty" --data-dir "$work/locked/ballista"
[ "$status" -eq 1 ] || fail "an uncreatable folder: status $status"
[ "$(head -n 1 <<<"$err")" = "Ballista: cannot keep the files in $work/locked/ballista: Permission denied" ] ||
  fail "an uncreatable folder: '$err'"
# A read-only game folder is found out before any setting is changed.
run "$work/locked/game"
[ "$status" -eq 1 ] || fail "a read-only game folder: status $status"
[ "$(head -n 1 <<<"$err")" = "Ballista: cannot keep the files in $work/locked/game: Permission denied" ] ||
  fail "a read-only game folder: '$err'"
grep -q -- '--data-dir' <<<"$err" || fail "a read-only game folder: no word of --data-dir: '$err'"
run_as=()

# A --data-dir that is a link to nowhere says so.
ln -s "$work/nowhere" "$work/dangling"
run "$work/empty" --data-dir "$work/dangling"
[ "$status" -eq 1 ] || fail "a dangling link: status $status"
[ "$(head -n 1 <<<"$err")" = "Ballista: cannot keep the files in $work/dangling: a link to $work/nowhere, which does not exist" ] ||
  fail "a dangling link: '$err'"

[ "$failures" -eq 0 ] || exit 1
echo PASS
