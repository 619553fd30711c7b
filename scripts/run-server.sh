#!/usr/bin/env bash
# Several stations on one database: sets up the machine (install-deps.sh,
# build.sh), starts a Firebird 3 server of its own (scripts/firebird-server.sh:
# its own folder and security database, a random SYSDBA password kept
# owner-only, no system service) and creates the demo resort's database on
# it, with an ordinary station user of its own that every station attaches
# as. Then it prints how to start stations against it.
#
#   scripts/run-server.sh [--listen ADDR] [--port N] [--dir DIR] [--no-setup]
#                         [--background | --stop]
#
#   --listen ADDR  address the server binds (default 127.0.0.1; 0.0.0.0 or
#                  the machine's LAN address lets other machines connect)
#   --port N       TCP port (default 30600)
#   --dir DIR      server folder (default ~/.local/share/Kelvarro/vardum.jxt/server);
#                  kept between runs: the database and passwords survive
#   --no-setup     skip install-deps.sh and build.sh (done already)
#   --background   leave the server running and return; its process id is
#                  kept in DIR/server.pid
#   --stop         stop the server a --background run left in DIR
#
# Without --background the server runs until Ctrl+C. The station user's
# credentials and the connection string are in DIR/station.env (mode 600),
# which scripts/run-station.sh reads; SYSDBA's password is in
# DIR/sysdba.password (mode 600). Neither is ever printed.
set -euo pipefail
cd "$(dirname "$0")/.."

LISTEN=127.0.0.1
PORT=${VARDUM_SERVER_PORT:-30600}
DIR=${XDG_DATA_HOME:-$HOME/.local/share}/Kelvarro/vardum.jxt/server
SETUP=1
MODE=foreground
while [ $# -gt 0 ]; do
  case $1 in
    --listen) LISTEN=$2; shift 2 ;;
    --port) PORT=$2; shift 2 ;;
    --dir) DIR=$2; shift 2 ;;
    --no-setup) SETUP=0; shift ;;
    --background) MODE=background; shift ;;
    --stop) MODE=stop; shift ;;
    *) echo "run-server: unknown option $1" >&2; exit 2 ;;
  esac
done
if ! [[ $PORT =~ ^[0-9]+$ ]] || ! [[ $LISTEN =~ ^[0-9A-Za-z.:-]+$ ]]; then
  echo "run-server: --port takes a number, --listen an address" >&2
  exit 2
fi
mkdir -p "$(dirname "$DIR")"
DIR=$(cd "$(dirname "$DIR")" && pwd)/$(basename "$DIR")
PID_FILE="$DIR/server.pid"
STATION_USER=VARDUM_STACJA
source scripts/firebird-server.sh

# The process of PID_FILE when it is a server of DIR still running.
running_server() {
  local pid
  pid=$(cat "$PID_FILE" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "FIREBIRD=$DIR" || return 1
  echo "$pid"
}

if [ "$MODE" = stop ]; then
  if pid=$(running_server); then
    fb_stop_server "$pid"
    echo "run-server: stopped the server of $DIR (pid $pid)"
  else
    echo "run-server: no server of $DIR is running"
  fi
  rm -f "$PID_FILE"
  exit 0
fi
if pid=$(running_server); then
  echo "run-server: a server of $DIR runs already (pid $pid); stop it with --stop" >&2
  exit 1
fi

if [ "$SETUP" = 1 ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh
fi
BUILD_DIR=${BUILD_DIR:-build}
ADMIN="$BUILD_DIR/bin/vardum-jxt-admin"
fb_find_binaries
fb_prepare_root "$DIR" "$PORT" "$LISTEN" "$STATION_USER"

# The demo database, made embedded through the server's own root before the
# server opens it; owned by SYSDBA, every right granted to the station user.
DB="$DIR/data/vardum.fdb"
if [ ! -f "$DB" ]; then
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/vardum-init-XXXXXX")
  status=0
  FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock" VARDUM_CONFIG_DIR="$SCRATCH" VARDUM_DB_USER=SYSDBA \
    VARDUM_DB_PASSWORD="$(cat "$DIR/sysdba.password")" \
    "$ADMIN" init-db "$DB" --demo --grant "$STATION_USER" --program-dir "$SCRATCH" || status=$?
  rm -rf "$SCRATCH"  # its connection file names SYSDBA: not kept
  [ "$status" = 0 ] || exit "$status"
fi
# Stations name the database by its alias.
printf 'vardum = %s\n' "$DB" >>"$DIR/databases.conf"

HOST=$LISTEN
[ "$HOST" = 0.0.0.0 ] && HOST=127.0.0.1
CONNECT="$HOST/$PORT:vardum"
(
  umask 077
  {
    echo "VARDUM_DB_DATABASE=$CONNECT"
    echo "VARDUM_DB_USER=$(cat "$DIR/station.user")"
    echo "VARDUM_DB_PASSWORD=$(cat "$DIR/station.password")"
  } >"$DIR/station.env.new"
)
mv "$DIR/station.env.new" "$DIR/station.env"

FB_SERVER_PID=""
fb_start_server "$DIR" "$PORT" "$LISTEN"
(umask 077 && echo "$FB_SERVER_PID" >"$PID_FILE")

cat <<TEXT
run-server: Firebird server on $LISTEN port $PORT (pid $FB_SERVER_PID), database $DB
Stations connect as $(cat "$DIR/station.user") to $CONNECT; the password is in
$DIR/station.env (readable by you only).
Start stations on this machine, each on a display of its own:
  scripts/run-station.sh --server $CONNECT --station 1
  scripts/run-station.sh --server $CONNECT --station 2
Or the load tool:
  $BUILD_DIR/bin/vardum-jxt-load --state $DIR/station.env --stations 10 --items 100
TEXT
if [ "$MODE" = background ]; then
  echo "The server keeps running; stop it with: scripts/run-server.sh --dir $DIR --stop"
  exit 0
fi

echo "Ctrl+C stops the server."
trap 'fb_stop_server "$FB_SERVER_PID"; rm -f "$PID_FILE"; echo; echo "run-server: stopped"; exit 0' INT TERM
while kill -0 "$FB_SERVER_PID" 2>/dev/null; do sleep 1; done
rm -f "$PID_FILE"
echo "run-server: the server ended; its log is $DIR/server.log" >&2
exit 1
