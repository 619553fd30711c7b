#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen LC_ALL=C
# A private settings folder so that tests never touch the user's settings.
export VARDUM_CONFIG_DIR=${VARDUM_CONFIG_DIR:-$(mktemp -d)}
export VARDUM_DATA_DIR=${VARDUM_DATA_DIR:-$(mktemp -d)}
# A private lock folder for the embedded Firebird engine, so that this run
# never waits on a database process of another run on the same machine.
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$(mktemp -d)}
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 600 || status=$?
if [ -x scripts/test-server.sh ]; then
  bash scripts/test-server.sh || status=$?
fi

# The Debian package: built from this tree, installed with apt, a demo made
# by an ordinary user, the installed station started up to its log-in, and
# purged again (skipped with one line without root or apt).
started=$(date +%s)
bash tests/package/check_package.sh "$BUILD_DIR" || status=$?
echo "package check: $(($(date +%s) - started)) s"

# The whole suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own (on by default;
# SANITIZE=0 leaves it out). It fits CI's 90 minutes on two cores with a
# quarter to spare (README, "Sanitizers and CI time"). SANITIZE=lib runs only
# the library round: the unit tests of util, platform, db, session, fiscal,
# terminals and sales, the integration tests of platform and sales
# (settlements on a real database) and the stored fuzz corpora (the fuzz.*
# tests).
if [ "${SANITIZE:-all}" != 0 ]; then
  SAN_DIR=${SANITIZE_BUILD_DIR:-build-asan}
  san_targets=(all)
  if [ "${SANITIZE:-all}" = lib ]; then
    san_targets=()
    for f in util platform db session fiscal terminals sales; do san_targets+=("test_$f"); done
    san_targets+=(itest_platform itest_sales)
    mapfile -t fuzz_targets < <(sed -n 's/^vardum_fuzz_target(\([a-z0-9_]*\).*/fuzz_\1/p' fuzz/CMakeLists.txt)
    san_targets+=("${fuzz_targets[@]}")
  fi
  started=$(date +%s)
  BUILD_DIR=$SAN_DIR BUILD_TARGETS="${san_targets[*]}" VARDUM_CMAKE_ARGS="-DVARDUM_SANITIZE=ON" \
    bash scripts/build.sh || status=$?
  echo "sanitizer build: $(($(date +%s) - started)) s"
  # shellcheck source=scripts/sanitizer-env.sh
  source scripts/sanitizer-env.sh
  started=$(date +%s)
  # Test programs not built here show up as <name>_NOT_BUILT; the package
  # test needs the normal build.
  ctest --test-dir "$SAN_DIR" --output-on-failure -j"$(nproc)" --timeout 1200 \
    -E '_NOT_BUILT$|^package\.' || status=$?
  echo "sanitizer tests: $(($(date +%s) - started)) s"
fi
exit $status
