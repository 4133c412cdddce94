#!/usr/bin/env bash
# Reliability checks that need more than the test suite:
#  1. the real ballista binary (BALLISTA_BINARY, default build/ballista) against
#     a settings file it cannot read, when that binary exists;
#  2. each fuzz target (settings file, player file with the scoresheet, the
#     end-of-set update on arbitrary player files, the replay reader and
#     player) for a bounded time with libFuzzer (fuzz/run.sh).
# The fault, sudden-stop and soak tests are GoogleTest programs under
# tests/reliability/: ./test.sh runs them, and CI runs them again under the
# sanitizers.
# Usage: scripts/reliability.sh [FUZZ_SECONDS_PER_TARGET (60)] [FUZZ_BUILD_DIR (build-fuzz)]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-60}"
build="${2:-build-fuzz}"

binary="${BALLISTA_BINARY:-build/ballista}"
if [ -x "$binary" ]; then
  tests/reliability/binary_faults.sh "$binary"
else
  echo "reliability: no $binary, the binary's fault checks were skipped"
fi

start=$SECONDS
fuzz/run.sh "$fuzz_seconds" "$build"
echo "reliability: fuzzing (build and $fuzz_seconds s per target) $((SECONDS - start)) s"
