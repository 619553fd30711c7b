#!/usr/bin/env bash
# Fuzzes every parser target of fuzz/ with libFuzzer and keeps the corpora.
#
#   scripts/fuzz.sh [RUNS] [TARGET...]
#
# RUNS: inputs per target (default 20000), or a time per target such as
# "60s". TARGETs: names as in fuzz/CMakeLists.txt (default: all).
# Builds with clang into build-fuzz/ (VARDUM_FUZZ=ON), runs each target from
# its stored corpus fuzz/corpus/<target>/, then merges what it found back
# into a minimal corpus (-merge=1: only inputs that add coverage stay).
# A crash stops with its input in build-fuzz/artifacts/; reproduce it with
# build-fuzz/bin/fuzz_<target> <file>, fix it, add a unit test for it, and
# copy the input into the corpus so that CI replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-20000}
shift || true
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${BUILD_JOBS:-2}

all_targets() { sed -n 's/^vardum_fuzz_target(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt; }
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < <(all_targets); fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # -O1 with line tables only: quick to build, fast enough to fuzz, and
  # sanitizer reports still name file and line.
  args=(-S . -B "$BUILD_DIR" -DVARDUM_FUZZ=ON -DCMAKE_BUILD_TYPE=Fuzz
    "-DCMAKE_C_FLAGS=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only")
  command -v ninja >/dev/null 2>&1 && args+=(-G Ninja)
  if command -v ccache >/dev/null 2>&1; then
    args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  fi
  CC=clang CXX=clang++ cmake "${args[@]}" >/dev/null
fi
nice -n 10 cmake --build "$BUILD_DIR" -j"$JOBS" --target "${targets[@]/#/fuzz_}"

# shellcheck source=scripts/sanitizer-env.sh
source scripts/sanitizer-env.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C
export VARDUM_CONFIG_DIR=${VARDUM_CONFIG_DIR:-$(mktemp -d)}
export VARDUM_DATA_DIR=${VARDUM_DATA_DIR:-$(mktemp -d)}
# The fuzzer's own crash handling: a sanitizer report ends the run with the input kept.
export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=1"

limit=(-runs="$RUNS")
case "$RUNS" in *s) limit=(-max_total_time="${RUNS%s}") ;; esac

mkdir -p "$BUILD_DIR/artifacts"
status=0
for t in "${targets[@]}"; do
  corpus=fuzz/corpus/$t
  found=$(mktemp -d)
  mkdir -p "$corpus"
  log=$BUILD_DIR/artifacts/$t.log
  rc=0
  "$BUILD_DIR/bin/fuzz_$t" "${limit[@]}" -max_len=2048 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD_DIR/artifacts/$t-" "$found" "$corpus" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    echo "$t: FAILED after ${runs:-?} inputs (see $log)"
    grep -m3 -E "ERROR: |SUMMARY: |runtime error" "$log" || true
    status=1
  fi
  # Minimal corpus: the stored one plus what this run found, merged.
  merged=$(mktemp -d)
  # A merge that fails (an input of the corpus crashes) keeps the old corpus.
  if "$BUILD_DIR/bin/fuzz_$t" -merge=1 -max_len=2048 -timeout=20 -artifact_prefix="$BUILD_DIR/artifacts/$t-" "$merged" "$corpus" "$found" >>"$log" 2>&1 &&
    [ -n "$(ls -A "$merged")" ]; then
    rm -rf "$corpus"
    mv "$merged" "$corpus"
    chmod 755 "$corpus"
  else
    rm -rf "$merged"
  fi
  rm -rf "$found"
  [ $rc -eq 0 ] && echo "$t: ${runs:-?} inputs, corpus $(find "$corpus" -type f | wc -l) files, no crash"
done
exit $status
