#!/usr/bin/env bash
# Prepares the browser tests: installs what is missing (emscripten, Chromium,
# Node and npm from Debian), the pinned browser driver from tests/web's lock
# file, and builds the site into build-web/site/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(emscripten chromium)
# Node may come from elsewhere than Debian; only a missing one is installed.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
"$here/scripts/install_packages.sh" "${packages[@]}"

# The driver as the lock file pins it; reinstalled only when the lock changed.
cd "$here/tests/web"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

"$here/scripts/build-web.sh" "$here/build-web/site"
