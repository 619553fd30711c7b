#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR).
# Uses Ninja and ccache when they are installed (install-deps.sh installs
# both); a build folder configured earlier keeps its generator.
# VARDUM_CMAKE_ARGS adds configure options (for example -DVARDUM_SANITIZE=ON
# for the sanitizer build of CI); BUILD_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
args=(-S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# shellcheck disable=SC2206 # options are separated by blanks on purpose
args+=(${VARDUM_CMAKE_ARGS:-})
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  args+=(-G Ninja)
fi
if command -v ccache >/dev/null 2>&1; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Several checkouts of the project share one cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
cmake "${args[@]}" >/dev/null
# BUILD_TARGETS (blank-separated) builds only those targets.
# shellcheck disable=SC2086 # target names are separated by blanks on purpose
cmake --build "$BUILD_DIR" -j"${BUILD_JOBS:-$(nproc)}" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
