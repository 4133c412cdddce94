#!/usr/bin/env bash
# Reliability checks for CI:
#  1. the reliability tests (file faults of the whole program, SIGKILL at random
#     moments during player file changes, 200 sets in a row) built with
#     AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer;
#  2. the real ballista binary (from ./test.sh's build, or BALLISTA_BINARY)
#     against a settings file it cannot read, when that binary exists;
#  3. each fuzz target (settings file, player file with the scoresheet) for a
#     bounded time with libFuzzer (fuzz/run.sh).
# Usage: scripts/reliability.sh [FUZZ_SECONDS_PER_TARGET (60)] [BUILD_DIR (build-reliability)]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-60}"
build="${2:-build-reliability}"
jobs="$(nproc)"
if ((jobs > 2)); then jobs=2; fi

start=$SECONDS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLISTA_SDL=OFF -DBALLISTA_BENCH=OFF \
  -DBALLISTA_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j"$jobs" --target reliability_tests >/dev/null
echo "reliability: sanitizer build $((SECONDS - start)) s"

start=$SECONDS
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/reliability_tests" --gtest_brief=1
echo "reliability: tests under sanitizers $((SECONDS - start)) s"

binary="${BALLISTA_BINARY:-build/ballista}"
if [ -x "$binary" ]; then
  tests/reliability/binary_faults.sh "$binary"
else
  echo "reliability: no $binary, the binary's fault checks were skipped"
fi

start=$SECONDS
fuzz/run.sh "$fuzz_seconds" "$build-fuzz"
echo "reliability: fuzzing (build and $fuzz_seconds s per target) $((SECONDS - start)) s"
