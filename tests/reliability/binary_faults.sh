#!/usr/bin/env bash
# The real ballista binary (SDL host on its dummy video and audio drivers)
# against a settings file it cannot read: it must report the file and the
# reason on stderr, exit with status 1 and leave the player file as it was.
# Usage: tests/reliability/binary_faults.sh PATH_TO_BALLISTA
set -uo pipefail
binary="$(realpath "$1")"
failures=0

# check NAME EXPECTED_REPORT PREPARE_COMMAND [RUN_PREFIX...]
check() {
  local name="$1" expected="$2" prepare="$3"
  shift 3
  local dir
  dir="$(mktemp -d)"
  chmod 755 "$dir"
  (
    cd "$dir" || exit 1
    printf 'Ann       \0\0\0\0\0\0\0\0Bob       \1\0\1\0\5\0\6\0' >Ballista.Dat
    cp Ballista.Dat expected.Dat
    eval "$prepare"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "$@" "$binary" 2>stderr.txt </dev/null
    status=$?
    report="$(cat stderr.txt)"
    if [ "$status" -ne 1 ] || [ "$report" != "$expected" ] || ! cmp -s Ballista.Dat expected.Dat; then
      echo "FAILED $name: status $status, stderr '$report'" >&2
      exit 1
    fi
    echo "ok $name: status 1, '$report'"
  ) || failures=$((failures + 1))
  chmod -R u+rwX "$dir"
  rm -rf "$dir"
}

check settings_file_is_a_directory "Ballista: Ballista.CFG: Is a directory" "mkdir Ballista.CFG"
as_other_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The folder itself is writable for that user: a folder that is not is
# reported before any file is read.
check settings_file_unreadable "Ballista: Ballista.CFG: Permission denied" \
  "printf 'EGA\r\n' >Ballista.CFG; chmod 000 Ballista.CFG; chmod 777 ." "${as_other_user[@]}"
exit $((failures > 0))
