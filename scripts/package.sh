#!/usr/bin/env bash
# Builds the Debian package (a release build of its own in build-package/) and
# checks it with lintian. The package lands in build-package/:
#   sudo apt install ./build-package/lumivex_*.deb
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/setup.sh"

# What the package needs beyond the build: dpkg-shlibdeps for its
# dependencies, lintian for the check.
PACKAGES+=(dpkg-dev lintian)
install_missing

PACKAGE_DIR="${LUMIVEX_PACKAGE_DIR:-$ROOT/build-package}"
# Debian's hardening flags, as a package built by Debian's own tools gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$ROOT" -B "$PACKAGE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLUMIVEX_BUILD_TESTS=OFF -DLUMIVEX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$PACKAGE_DIR" --target lumivex lumivex-cli lumivex-sim
rm -f "$PACKAGE_DIR"/lumivex_*.deb
(cd "$PACKAGE_DIR" && cpack -G DEB)

deb="$(ls "$PACKAGE_DIR"/lumivex_*.deb)"
echo "Package: $deb"
# Errors fail the command; warnings are shown.
lintian --fail-on error "$deb"
