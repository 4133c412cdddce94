#!/usr/bin/env bash
# Fails when a tracked C++ file differs from clang-format's layout
# (.clang-format), or when shellcheck finds a warning or an error in a tracked
# shell script (sourced libraries followed, so that what a script sets for its
# library counts as used). Needs the git checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format-14 --dry-run -Werror "${sources[@]}"; then
  echo "clang-format: the lines above differ from .clang-format; clang-format-14 -i FILE fixes them"
  status=1
fi

# Shell scripts: named *.sh, or starting with a shell's #! line.
scripts=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  case "$file" in
    *.sh) scripts+=("$file") ;;
    *) head -n 1 "$file" | grep -qE '^#!.*\b(ba|da)?sh\b' && scripts+=("$file") ;;
  esac
done < <(git ls-files)
if ! shellcheck --external-sources --severity=warning "${scripts[@]}"; then
  echo "shellcheck: the findings above are warnings or errors"
  status=1
fi

[ "$status" -eq 0 ] && echo "style: ok (${#sources[@]} C++ files, ${#scripts[@]} shell scripts)"
exit "$status"
