#!/usr/bin/env bash
# Installs what is missing, builds Ballista and starts it; arguments go to the game
# (ballista --help lists them), or --web builds and serves the browser version.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# --web: the browser build, served on this machine only.
if [ "${1:-}" = --web ]; then
  "$here/scripts/build-web.sh" "$here/build-web/site"
  echo "Ballista is at http://127.0.0.1:8080/ (Ctrl+C stops the server)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$here/build-web/site"
fi
# The same build as ./test.sh, so that switching between the two rebuilds no game
# code; playing needs neither the tests nor the benchmarks, nor their tools.
BALLISTA_SETUP=play BUILD_TARGET=ballista "$here/scripts/setup.sh" "$here/build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLISTA_TESTS=OFF -DBALLISTA_BENCH=OFF
exec "$here/build/ballista" "$@"
