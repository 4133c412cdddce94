#!/usr/bin/env bash
# Compares whole ten-round sets played by the natively built set replay (the
# first argument) with the same program built for the browser's wasm and run
# in node: every screen, the tones and the saved files must come out the same.
# Builds the wasm side into build-web/wasm-replay/ from the same build
# description as the site. Exits 77 (skipped) without emscripten. Usage: tests/web/set_replay.sh NATIVE_SET_REPLAY [SEED]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
native="$1"
seed="${2:-7}"
work="$here/build-web"

if ! command -v emcmake >/dev/null || ! command -v node >/dev/null; then
  echo "emscripten or node missing: run scripts/setup-web.sh" >&2
  exit 77
fi
# Debian's emscripten finds its optimiser's modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# emcmake names its command on stderr; the log is shown only when the build fails.
if ! { emcmake cmake -S "$here" -B "$work/wasm-replay" -DCMAKE_BUILD_TYPE=Release &&
  cmake --build "$work/wasm-replay" -j"$(nproc)" --target set_replay; } >"$out/build.txt" 2>&1; then
  cat "$out/build.txt" >&2
  exit 1
fi
"$native" "$seed" >"$out/native.txt"
node "$work/wasm-replay/set_replay.js" "$seed" >"$out/wasm.txt"
if ! diff -u "$out/native.txt" "$out/wasm.txt" >"$out/diff.txt"; then
  echo "The browser build played differently from the native one (first differences):"
  head -40 "$out/diff.txt"
  exit 1
fi
grep -c '^wait ' "$out/native.txt" | xargs echo "Same screens at every wait for input:"
grep -E '^(set|exit|tones|rounds|file) ' "$out/native.txt"
