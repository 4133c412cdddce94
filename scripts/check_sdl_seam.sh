#!/usr/bin/env bash
# Fails when an SDL header is included outside the SDL host (its tests, and the bare SDL
# program that benchmarks measure the start-up against).
set -euo pipefail
cd "$(dirname "$0")/.."
hits=$(grep -rnE '#\s*include\s*[<"]SDL' src tests bench tools --include='*.h' --include='*.cpp' \
       | grep -v '^src/hosts/sdl/' | grep -v '^tests/hosts/sdl/' | grep -v '^bench/sdl_floor/' || true)
if [ -n "$hits" ]; then
  echo "SDL headers included outside src/hosts/sdl/:"
  echo "$hits"
  exit 1
fi
echo "SDL seam: ok"
