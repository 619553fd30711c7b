#!/usr/bin/env bash
# Runs the cross-station tests (CTest names starting with CrossStation)
# against a real Firebird 3 server: Debian's server binary started as a
# background process on 127.0.0.1 with a private root folder (its own
# firebird.conf, databases.conf and security database), so the machine's own
# Firebird set-up is never touched. Credentials are made up for this run:
# a random SYSDBA password (kept in a file readable by its owner only) and an
# ordinary user that the stations connect as. The server is stopped on exit.
#
# Environment: BUILD_DIR (default build), VARDUM_TEST_SERVER_PORT (default:
# the first free port from 30500).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FB_LIB" ] || FB_LIB=$(dirname "$(find /usr/lib -name libEngine12.so -path '*firebird*' | head -n1)")/..
SERVER_BIN=/usr/sbin/firebird
ISQL=$(command -v isql-fb || command -v isql)
if [ ! -x "$SERVER_BIN" ] || [ -z "$ISQL" ]; then
  echo "test-server: the Firebird 3 server (firebird3.0-server) or isql-fb is missing" >&2
  exit 1
fi

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vardum-fbserver-XXXXXX")
chmod 700 "$ROOT"
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill "$SERVER_PID" 2>/dev/null || true
    for _ in $(seq 1 30); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$ROOT"
}
trap cleanup EXIT

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
PORT=${VARDUM_TEST_SERVER_PORT:-}
if [ -z "$PORT" ]; then
  for p in $(seq 30500 30599); do
    if port_free "$p"; then PORT=$p; break; fi
  done
fi

# The private root: the engine's files are linked, the configuration is ours.
# The character sets are copied: the engine does not follow a linked intl
# folder (WIN1250 would be "not defined").
for f in plugins UDF lib firebird.msg; do
  if [ -e "$FB_LIB/$f" ]; then ln -s "$FB_LIB/$f" "$ROOT/$f"; fi
done
mkdir -p "$ROOT/intl"
cp -L "$FB_LIB"/intl/* "$ROOT/intl/"
cp "$FB_LIB/plugins.conf" "$ROOT/plugins.conf"
mkdir -p "$ROOT/lock" "$ROOT/data"
cat > "$ROOT/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $PORT
ServerMode = Super
SecurityDatabase = $ROOT/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
CONF
cat > "$ROOT/databases.conf" <<CONF
security.db = $ROOT/security3.fdb
CONF

rand_pw() { head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'; }
DBA_PASSWORD=$(rand_pw)
USER_PASSWORD=$(rand_pw)
umask 077
printf '%s\n' "$DBA_PASSWORD" > "$ROOT/sysdba.password"
STATION_USER=VARDUM_STACJA

# A fresh security database with our SYSDBA and the stations' user, made
# embedded before the server starts.
export FIREBIRD="$ROOT" FIREBIRD_LOCK="$ROOT/lock"
"$ISQL" -q -user SYSDBA >/dev/null <<SQL
create database '$ROOT/security3.fdb';
commit;
create or alter user SYSDBA password '$DBA_PASSWORD' using plugin Srp;
create or alter user $STATION_USER password '$USER_PASSWORD' using plugin Srp;
commit;
SQL
unset FIREBIRD FIREBIRD_LOCK

# The server finds its configuration through FIREBIRD (the root folder);
# port and bind address come from that firebird.conf.
FIREBIRD="$ROOT" "$SERVER_BIN" -el "$ROOT/lock" >"$ROOT/server.log" 2>&1 &
SERVER_PID=$!
disown "$SERVER_PID" 2>/dev/null || true
for _ in $(seq 1 100); do
  if ! port_free "$PORT"; then break; fi
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "test-server: the Firebird server did not start:" >&2
    cat "$ROOT/server.log" >&2
    exit 1
  fi
  sleep 0.1
done

export VARDUM_TEST_SERVER="127.0.0.1/$PORT"
export VARDUM_TEST_DBA_USER=SYSDBA
VARDUM_TEST_DBA_PASSWORD=$(cat "$ROOT/sysdba.password")
export VARDUM_TEST_DBA_PASSWORD
export VARDUM_DB_USER=$STATION_USER VARDUM_DB_PASSWORD=$USER_PASSWORD
export TMPDIR="$ROOT/data"
export QT_QPA_PLATFORM=offscreen LC_ALL=C
echo "test-server: Firebird server on $VARDUM_TEST_SERVER (pid $SERVER_PID)"
status=0
ctest --test-dir "$BUILD_DIR" -R '^CrossStation' --output-on-failure --timeout 600 || status=$?
exit $status
