#!/usr/bin/env bash
# Installs what is missing, builds Ballista and starts it; arguments go to the game
# (ballista --help lists them), or --web builds and serves the browser version.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# --web: the browser build, served on this machine only.
if [ "${1:-}" = --web ]; then
  "$here/scripts/build-web.sh" "$here/build-web/site"
  exec python3 "$here/scripts/serve-web.py" --bind 127.0.0.1 --port 8080 "$here/build-web/site"
fi
# The same build as ./test.sh, so that switching between the two rebuilds no game
# code; playing needs neither the tests nor the benchmarks, nor their tools.
BALLISTA_SETUP=play BUILD_TARGET=ballista "$here/scripts/setup.sh" "$here/build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLISTA_TESTS=OFF -DBALLISTA_BENCH=OFF
exec "$here/build/ballista" "$@"
