#!/usr/bin/env bash
# Builds the Debian package of the station into $BUILD_DIR (default build/):
# vardum-jxt_<version>_<arch>.deb. Install it with
#   sudo apt-get install ./build/vardum-jxt_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
ls "$BUILD_DIR"/vardum-jxt_*.deb
