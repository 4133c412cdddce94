#!/usr/bin/env bash
# Installs what is missing, builds Ballista and starts it in the current directory.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The same build as ./test.sh, so that switching between the two rebuilds no game
# code; playing needs neither the tests nor the benchmarks, nor their tools.
BALLISTA_SETUP=play BUILD_TARGET=ballista "$here/scripts/setup.sh" "$here/build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLISTA_TESTS=OFF -DBALLISTA_BENCH=OFF
exec "$here/build/ballista" "$@"
