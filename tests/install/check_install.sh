#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks every file it puts
# there: the list itself, the program's --version and --help against the
# manual page, the icons' sizes (and that the SVG draws the same picture as
# the PNGs), and the desktop entry, metainfo and manual page with their own
# validators.
# Usage: check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build="$1"
id="$2"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix="$scratch/usr"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

# Exactly the expected files, no more.
sed "s/@ID@/$id/g" "$here/installed_files.txt" | sort >"$scratch/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$scratch/installed"
if ! diff -u "$scratch/expected" "$scratch/installed"; then
  fail "installed files differ from tests/install/installed_files.txt"
fi

# The program answers without a display.
[ -x "$prefix/bin/ballista" ] || fail "bin/ballista is not executable"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/ballista" --version)"
number="${version##* v}"
[[ "$version" =~ ^Ballista\ v[0-9.]+$ ]] || fail "--version printed '$version'"

# The manual pages, the game's and the server's: no warnings when rendered,
# the program's version, and every option that the program's --help lists.
for program in ballista ballista-server; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
  help="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --help)"
  man_page="$prefix/share/man/man6/$program.6.gz"
  gzip -t "$man_page" || fail "$program.6.gz is not gzip data"
  warnings="$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man warns about $program.6: $warnings"
  manual="$(MANWIDTH=200 man -l "$man_page" 2>/dev/null)"
  grep -q "Ballista $number" <<<"$manual" || fail "$program.6 does not name version $number"
  for option in $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$manual" || fail "$program.6 lacks $option, which --help lists"
  done
done

# The desktop entry.
desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
# A key of the main group, or of the group named second.
field() { sed -n "/^\[${2:-Desktop Entry}\]/,/^\[/s/^$1=//p" "$desktop"; }
[ "$(field Icon)" = "$id" ] || fail "Icon= is '$(field Icon)', not $id"
[ "$(field Exec)" = ballista ] || fail "Exec= is '$(field Exec)'"
# The launcher's menu reaches the online game without a command line.
[ "$(field Exec 'Desktop Action host')" = "ballista --host" ] || fail "no action hosts a game"
[ "$(field Exec 'Desktop Action join')" = "ballista --join" ] || fail "no action joins a game"
[ "$(field Exec 'Desktop Action watch')" = "ballista --watch" ] || fail "no action watches a game"
# SDL names the window's class after the executable.
[ "$(field StartupWMClass)" = ballista ] || fail "StartupWMClass= is '$(field StartupWMClass)'"
[ "$(field Categories)" = "Game;StrategyGame;" ] || fail "Categories= is '$(field Categories)'"

# The metainfo.
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$number\"" "$metainfo" || fail "the metainfo lacks release $number"

# The icons: each PNG as large as its folder says, with an alpha channel; the
# scalable one draws the same picture as the largest PNG.
icons="$prefix/share/icons/hicolor"
for size in 16 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/$id.png"
  file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "$(file "$png")"
done
rsvg-convert -w 256 -h 256 "$icons/scalable/apps/$id.svg" -o "$scratch/svg.png"
different="$(compare -metric AE -fuzz 10% "$icons/256x256/apps/$id.png" "$scratch/svg.png" \
  null: 2>&1 || true)"
# Only edge pixels may differ: below 1 % of the 65536.
if ! [[ "$different" =~ ^[0-9]+$ ]] || ((different > 655)); then
  fail "the SVG and the 256-pixel PNG differ in $different pixels"
fi
# A picture, not an empty tile: the gun's red, the moon's blue and the ground's green are there.
colours="$(convert "$icons/256x256/apps/$id.png" -format %c histogram:info:-)"
for colour in '#AA0000FF' '#55AAFFFF' '#005500FF'; do
  grep -q "$colour" <<<"$colours" || fail "the 256-pixel icon has no $colour"
done

# The documents.
doc="$prefix/share/doc/ballista"
cmp -s "$doc/README.md" "$here/../../README.md" || fail "README.md is not the project's"
cmp -s "$doc/LICENSE" "$here/../../LICENSE" || fail "LICENSE is not the project's"
zcat "$doc/changelog.gz" | head -1 | grep -q "^ballista ($number)" ||
  fail "changelog.gz does not start with version $number"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree: all checks passed"
