#!/usr/bin/env bash
# Builds Ballista for the browser into DIR (default build-web/site/): the page
# and its two programs (ballista.js and .wasm, the game alone; ballista-online.js
# and .wasm, the game with online play), each file also as .br and .gz.
# Installs Debian's emscripten, brotli and zopfli when missing.
# Usage: scripts/build-web.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
site="$(realpath -m "${1:-$here/build-web/site}")"
work="$here/build-web"

"$here/scripts/install_packages.sh" emscripten g++ cmake make zlib1g-dev console-data brotli zopfli

# Debian's emscripten: its optimiser is a Node program that finds its modules
# only through NODE_PATH. The project's one build description, for wasm.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$here" -B "$work/wasm" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/wasm" -j"$(nproc)" --target ballista ballista-online

# Emscripten cannot write its own page at -O2 here; the page is ours anyway.
mkdir -p "$site"
cp "$work/wasm/ballista.js" "$work/wasm/ballista.wasm" "$work/wasm/ballista-online.js" \
  "$work/wasm/ballista-online.wasm" "$here/src/hosts/web/index.html" \
  "$here/src/hosts/web/site.js" "$here/src/hosts/web/start.js" "$here/src/hosts/web/replays_panel.js" \
  "$here/src/hosts/web/online_panel.js" "$here/src/hosts/web/site.css" \
  "$here/src/hosts/web/replays_panel.css" "$here/src/hosts/web/online_panel.css" \
  "$here/src/hosts/web/audio_worklet.js" "$site/"
mkdir -p "$site/icons"
cp "$here/src/hosts/web/manifest.json" "$site/"

# The icons, drawn by the game's own screen as for the desktop: the tool is
# built natively (it needs the desktop's libraries, not the browser's).
"$here/scripts/install_packages.sh" pkg-config libsdl2-dev libpng-dev libboost1.81-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$work/native" -DCMAKE_BUILD_TYPE=Release -DBALLISTA_TESTS=OFF \
  -DBALLISTA_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$work/native" -j"$(nproc)" --target icon_maker
"$work/native/tools/icon_maker" ballista "$work/icons" "$work/icons/window_icon_pixels.cpp"
cp "$work/icons/128x128/apps/ballista.png" "$site/icons/ballista-128.png"
cp "$work/icons/256x256/apps/ballista.png" "$site/icons/ballista-256.png"

# The service worker keeps every file of this build, under a version that
# changes with any of them: the program with online play once it is first
# used (a visitor who plays alone never fetches it), the rest at once.
files=$(cd "$site" && find . -type f ! -name '*.br' ! -name '*.gz' ! -name sw.js | sed 's|^\./||' |
  LC_ALL=C sort)
version=$(cd "$site" && echo "$files" | tr '\n' '\0' | xargs -0 sha256sum | sha256sum | cut -c1-16)
quoted() { sed 's/.*/"&"/' | paste -sd, -; }
now="[\"./\", $(echo "$files" | grep -v '^ballista-online\.' | quoted)]"
later="[$(echo "$files" | grep '^ballista-online\.' | quoted)]"
sed -e "s|@SITE_VERSION@|$version|" -e "s|@SITE_FILES@|$now|" -e "s|@SITE_LATER_FILES@|$later|" \
  "$here/src/hosts/web/service_worker.js" >"$site/sw.js"

# Precompressed beside each file, for servers that send them as they are
# (scripts/serve-web.py); a copy left from an earlier build would be stale.
# Zopfli's gzip is 5 % smaller than gzip's best, for browsers that take no
# brotli (browsers ask for it only over HTTPS, Chromium also from this machine).
find "$site" -type f \( -name '*.br' -o -name '*.gz' \) -delete
find "$site" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.css' \
  -o -name '*.json' -o -name '*.svg' \) -print0 |
  while IFS= read -r -d '' file; do
    brotli --best --force --keep "$file"
    zopfli --i15 "$file"
  done
echo "Built the web site in $site"
