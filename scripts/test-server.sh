#!/usr/bin/env bash
# Runs the cross-station tests (CTest names starting with CrossStation)
# against a real Firebird 3 server of our own on 127.0.0.1
# (scripts/firebird-server.sh): a private root folder, a random SYSDBA
# password (kept in a file readable by its owner only) and an ordinary user
# that the stations connect as. The server is stopped on exit.
#
# Environment: BUILD_DIR (default build), VARDUM_TEST_SERVER_PORT (default:
# the first free port from 30500).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
source scripts/firebird-server.sh
fb_find_binaries

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vardum-fbserver-XXXXXX")
FB_SERVER_PID=""
cleanup() {
  fb_stop_server "$FB_SERVER_PID"
  rm -rf "$ROOT"
}
trap cleanup EXIT

PORT=${VARDUM_TEST_SERVER_PORT:-$(fb_free_port 30500)}
STATION_USER=VARDUM_STACJA
fb_prepare_root "$ROOT" "$PORT" 127.0.0.1 "$STATION_USER"
fb_start_server "$ROOT" "$PORT"

export VARDUM_TEST_SERVER="127.0.0.1/$PORT"
export VARDUM_TEST_DBA_USER=SYSDBA
VARDUM_TEST_DBA_PASSWORD=$(cat "$ROOT/sysdba.password")
VARDUM_DB_PASSWORD=$(cat "$ROOT/station.password")
export VARDUM_TEST_DBA_PASSWORD VARDUM_DB_PASSWORD VARDUM_DB_USER=$STATION_USER
export TMPDIR="$ROOT/data"
export QT_QPA_PLATFORM=offscreen LC_ALL=C
echo "test-server: Firebird server on $VARDUM_TEST_SERVER (pid $FB_SERVER_PID)"
status=0
ctest --test-dir "$BUILD_DIR" -R '^CrossStation' --output-on-failure --timeout 600 || status=$?
exit $status
