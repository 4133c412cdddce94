#!/usr/bin/env bash
# Makes the Debian package with CPack and checks it: its files (those of the
# install tree, under /usr, owned by root, the binary stripped), its control
# fields, a dependency on the package of every library the binary loads, and
# lintian with no errors.
# Usage: check_debian_package.sh BUILD_DIR APP_ID
set -euo pipefail
build="$(cd "$1" && pwd)"
id="$2"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log") || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
packages=("$scratch"/out/ballista_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || {
  echo "FAIL: expected one ballista_*.deb, found: ${packages[*]}" >&2
  exit 1
}
deb="${packages[0]}"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/ballista" --version)"
number="${version##* v}"
[ "$(basename "$deb")" = "ballista_${number}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"

# Control fields.
control() { dpkg-deb -f "$deb" "$1"; }
[ "$(control Package)" = ballista ] || fail "Package: $(control Package)"
[ "$(control Version)" = "$number" ] || fail "Version: $(control Version), the program says $number"
[ "$(control Section)" = games ] || fail "Section: $(control Section)"
[ "$(control Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(control Architecture)"
depends="$(control Depends)"
echo "Depends: $depends"

# Every library the binary loads comes from a package it depends on, with a
# minimum version.
readelf -d "$build/ballista" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$scratch/needed"
[ -s "$scratch/needed" ] || fail "readelf found no libraries in the binary"
ldd "$build/ballista" >"$scratch/ldd"
while read -r library; do
  path="$(awk -v lib="$library" '$1 == lib {print $3}' "$scratch/ldd")"
  # With merged /usr a library may be known to dpkg under /lib or /usr/lib.
  owner=""
  for candidate in "$path" "/usr$path" "$(realpath "$path")"; do
    owner="$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 || true)"
    [ -z "$owner" ] || break
  done
  if [ -z "$owner" ]; then
    fail "no installed package holds $library ($path)"
  elif ! awk -v RS=', ' -v pkg="$owner" '$1 == pkg && $2 == "(>=" {found = 1} END {exit !found}' \
    <<<"$depends"; then
    fail "$library comes from $owner, which Depends does not name with a version"
  fi
done <"$scratch/needed"

# Files: the install tree's under /usr, owned by root, nothing else.
dpkg-deb -c "$deb" >"$scratch/listing"
# Debian keeps games in /usr/games.
sed "s/@ID@/$id/g; s|^|./usr/|; s|^./usr/bin/|./usr/games/|" "$here/installed_files.txt" |
  sort >"$scratch/expected"
awk '$1 !~ /^d/ {print $6}' "$scratch/listing" | sort >"$scratch/files"
if ! diff -u "$scratch/expected" "$scratch/files"; then fail "the package's files differ"; fi
for folder in $(awk '$1 ~ /^d/ {print $6}' "$scratch/listing"); do
  grep -q "^${folder}." "$scratch/files" || fail "the package holds the empty folder $folder"
done
if awk '$2 != "root/root"' "$scratch/listing" | grep -q .; then
  fail "files not owned by root: $(awk '$2 != "root/root"' "$scratch/listing")"
fi
dpkg-deb -x "$deb" "$scratch/root"
file "$scratch/root/usr/games/ballista" | grep -q ", stripped" || fail "the binary is not stripped"

# Lintian: no errors (its warnings and notes are printed for the reader).
if ! lintian --fail-on error --tag-display-limit 0 "$deb"; then
  fail "lintian reports errors"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "Debian package: all checks passed"
