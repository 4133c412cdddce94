#!/usr/bin/env bash
# Fails when an SDL header is included outside the SDL host.
set -euo pipefail
cd "$(dirname "$0")/.."
hits=$(grep -rnE '#\s*include\s*[<"]SDL' src tests bench tools --include='*.h' --include='*.cpp' \
       | grep -v '^src/platform/sdl/' || true)
if [ -n "$hits" ]; then
  echo "SDL headers included outside src/platform/sdl/:"
  echo "$hits"
  exit 1
fi
echo "SDL seam: ok"
