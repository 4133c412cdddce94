#!/usr/bin/env bash
# Prepares the browser tests: installs what is missing (emscripten, Chromium,
# Node and npm from Debian), the pinned browser driver from tests/web's lock
# file, and builds the site into build-web/site/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

missing=()
for p in emscripten chromium; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node may come from elsewhere than Debian; only a missing one is installed.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=()
  [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi

# The driver as the lock file pins it; reinstalled only when the lock changed.
cd "$here/tests/web"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

"$here/scripts/build-web.sh" "$here/build-web/site"
