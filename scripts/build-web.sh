#!/usr/bin/env bash
# Builds Ballista for the browser into DIR (default build-web/site/): index.html,
# ballista.js and ballista.wasm. Installs Debian's emscripten when missing.
# Usage: scripts/build-web.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
site="$(realpath -m "${1:-$here/build-web/site}")"
work="$here/build-web"

"$here/scripts/install_packages.sh" emscripten g++ cmake make zlib1g-dev console-data

# Debian's emscripten: its optimiser is a Node program that finds its modules
# only through NODE_PATH. The project's one build description, for wasm.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$here" -B "$work/wasm" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/wasm" -j"$(nproc)" --target ballista

# Emscripten cannot write its own page at -O2 here; the page is ours anyway.
mkdir -p "$site"
cp "$work/wasm/ballista.js" "$work/wasm/ballista.wasm" "$here/src/hosts/web/index.html" \
  "$site/"
echo "Built the web site in $site"
