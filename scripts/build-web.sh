#!/usr/bin/env bash
# Builds Ballista for the browser into DIR (default build-web/site/): index.html,
# ballista.js and ballista.wasm. Installs Debian's emscripten when missing.
# Usage: scripts/build-web.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
site="$(realpath -m "${1:-$here/build-web/site}")"
work="$here/build-web"

"$here/scripts/install_packages.sh" emscripten g++ cmake make zlib1g-dev console-data

# The glyph source comes from a tool that runs on this machine, not in the browser.
mkdir -p "$work/font"
fonts=/usr/share/consolefonts
if [ ! -x "$work/font/font_converter" ] ||
  [ "$here/tools/font_converter.cpp" -nt "$work/font/font_converter" ]; then
  c++ -std=c++20 -O2 -o "$work/font/font_converter" "$here/tools/font_converter.cpp" -lz
fi
if [ ! -s "$work/font/font_glyphs.cpp" ] ||
  [ "$work/font/font_converter" -nt "$work/font/font_glyphs.cpp" ]; then
  "$work/font/font_converter" "$fonts/default8x16.psf.gz" "$fonts/cp865-8x14.psf.gz" \
    "$fonts/cp850-8x14.psf.gz" "$work/font/font_glyphs.cpp"
fi

# Debian's emscripten: its optimiser is a Node program that finds its modules
# only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$here/src/platform/web" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DBALLISTA_FONT_SOURCE="$work/font/font_glyphs.cpp" >/dev/null
cmake --build "$work/cmake" -j"$(nproc)"

# Emscripten cannot write its own page at -O2 here; the page is ours anyway.
mkdir -p "$site"
cp "$work/cmake/ballista.js" "$work/cmake/ballista.wasm" "$here/src/platform/web/index.html" \
  "$site/"
echo "Built the web site in $site"
