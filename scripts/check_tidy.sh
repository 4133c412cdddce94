#!/usr/bin/env bash
# clang-tidy (.clang-tidy: bug-prone code, needless copies, a limit on
# cognitive complexity) over every file of src/ that the build compiles, with
# the flags of its compile_commands.json, one file per core; fails on any
# finding. The browser host's files are compiled only by emscripten and are
# not among them.
# Usage: scripts/check_tidy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check_tidy: no $build/compile_commands.json; configure the build first" >&2
  exit 1
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$SECONDS
if run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet -header-filter "^$root/src/" \
  "^$root/src/" >"$log" 2>&1; then
  echo "clang-tidy: ok ($(grep -c '^clang-tidy' "$log") files of src/, $((SECONDS - start)) s)"
else
  grep -v -e '^clang-tidy' -e 'warnings\? generated\.$' "$log"
  echo "clang-tidy: the findings above fail the check ($((SECONDS - start)) s)"
  exit 1
fi
