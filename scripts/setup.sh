#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments...]
# BUILD_TARGET in the environment builds only that target.
# BALLISTA_SETUP=play installs only what building and playing need; the
# default, test, adds the test and benchmark tools.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev console-data
          libboost1.81-dev libssl-dev)
if [ "${BALLISTA_SETUP:-test}" != play ]; then
  PACKAGES+=(libgtest-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils clang-14 strace
             libclang-rt-14-dev openssl)
  # The install and package checks: validators, the SVG renderer, CPack's DEB tools.
  PACKAGES+=(desktop-file-utils appstream lintian man-db librsvg2-bin dpkg-dev file)
  # The style and static checks (scripts/check_style.sh, scripts/check_tidy.sh).
  PACKAGES+=(clang-format-14 clang-tidy-14 shellcheck)
fi

scripts/install_packages.sh "${PACKAGES[@]}"

build_dir="$1"
shift
cmake -S . -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
