#!/usr/bin/env bash
# Installs what is missing, builds Ballista and starts it in the current directory.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release
exec "$here/build/ballista" "$@"
