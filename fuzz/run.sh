#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time on a copy of
# its corpus in fuzz/corpus/<target>/.
# Usage: fuzz/run.sh [SECONDS_PER_TARGET] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-60}"
build="$(realpath -m "${2:-$here/../build-fuzz}")"

CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" -j2 --target settings_fuzzer player_file_fuzzer history_update_fuzzer message_parser_fuzzer replay_fuzzer >/dev/null

# Scratch files on a memory file system when there is one: the rewrites
# force every file to the disk, which would dominate the run time.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for target in settings_fuzzer player_file_fuzzer history_update_fuzzer message_parser_fuzzer replay_fuzzer; do
  corpus="$here/corpus/${target%_fuzzer}"
  work="$(mktemp -d)"
  log="$build/$target.log"
  # Settings lines may be 100,000 characters long and more: the screen must
  # still show and save them within their field.
  # Player files of well over 1,000 records (18 bytes each).
  max_len=32768
  if [ "$target" = settings_fuzzer ]; then max_len=131072; fi
  # New finds go to the scratch copy; the corpus in the repo is only read.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/$target-" \
    "$work" "$corpus" >"$log" 2>&1; then
    runs="$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1)"
    echo "$target: ok, ${runs:-no summary} (corpus $(ls "$corpus" | wc -l) + $(ls "$work" | wc -l) new)"
  else
    echo "$target: FAILED, see $log" >&2
    tail -40 "$log" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
