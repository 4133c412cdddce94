#!/usr/bin/env bash
# Installs what is missing, builds Ballista and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The browser build and its driver first: configuring the tests looks for Node.
"$here/scripts/setup-web.sh"
"$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLISTA_TESTS=ON \
  -DBALLISTA_BENCH=ON
"$here/scripts/check_sdl_seam.sh"
"$here/scripts/check_layers.sh"
"$here/scripts/check_style.sh"
cd "$here/build"
ctest --output-on-failure -j"$(nproc)" "$@"
