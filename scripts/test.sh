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

# The same suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own (SANITIZE=1 runs it; off
# by default until the sanitized suite has been seen green end to end).
# It replays the stored fuzz corpora too (the fuzz.* tests).
if [ "${SANITIZE:-0}" != 0 ]; then
  SAN_DIR=${SANITIZE_BUILD_DIR:-build-asan}
  started=$(date +%s)
  BUILD_DIR=$SAN_DIR VARDUM_CMAKE_ARGS="-DVARDUM_SANITIZE=ON" bash scripts/build.sh || status=$?
  echo "sanitizer build: $(($(date +%s) - started)) s"
  # shellcheck source=scripts/sanitizer-env.sh
  source scripts/sanitizer-env.sh
  started=$(date +%s)
  ctest --test-dir "$SAN_DIR" --output-on-failure -j"$(nproc)" --timeout 1200 || status=$?
  echo "sanitizer tests: $(($(date +%s) - started)) s"
fi
exit $status
