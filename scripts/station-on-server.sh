# Sourced by scripts/run-station.sh with its arguments: one more station on
# a Firebird server (scripts/run-server.sh) instead of the embedded demo.
#
#   run-station.sh --server HOST[/PORT]:PATH [--station N] [--display :D] [--state FILE]
#   run-station.sh --no-setup (with or without --server: skips install-deps.sh and build.sh)
#   (or VARDUM_DB_DATABASE=HOST[/PORT]:PATH in the environment)
#
# Each station number N (default 2) has a settings and data folder of its
# own (~/.local/share/Kelvarro/vardum.jxt/stations/N), is station number N
# of the demo resort's sale point, and runs on a display of its own: a
# virtual X server unless --display names one (one station per user and
# display, so the display a first station uses refuses a second one).
# The station user's name and password come from the environment
# (VARDUM_DB_USER, VARDUM_DB_PASSWORD) or from the owner-only state file of
# run-server.sh (--state, default ~/.local/share/Kelvarro/vardum.jxt/server/station.env).

STATION_SERVER=${VARDUM_DB_DATABASE:-}
STATION_NUMBER=2
STATION_DISPLAY=""
SERVER_HOME=${XDG_DATA_HOME:-$HOME/.local/share}/Kelvarro/vardum.jxt
STATION_STATE="$SERVER_HOME/server/station.env"
while [ $# -gt 0 ]; do
  case $1 in
    --server) STATION_SERVER=$2; shift 2 ;;
    --station) STATION_NUMBER=$2; shift 2 ;;
    --display) STATION_DISPLAY=$2; shift 2 ;;
    --state) STATION_STATE=$2; shift 2 ;;
    # The packages are installed and the programs built already.
    --no-setup) RUN_STATION_SETUP=0; shift ;;
    *) echo "run-station: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -n "$STATION_SERVER" ]; then
  if ! [[ $STATION_NUMBER =~ ^[1-9][0-9]?$ ]]; then
    echo "run-station: --station takes a number 1..99" >&2
    exit 2
  fi
  if [ -z "${VARDUM_DB_USER:-}" ] || [ -z "${VARDUM_DB_PASSWORD:-}" ]; then
    # Only a file of ours that nobody else may read is trusted with them.
    if [ ! -O "$STATION_STATE" ] || [ -n "$(find "$STATION_STATE" -perm /077 2>/dev/null)" ]; then
      echo "run-station: no station credentials: set VARDUM_DB_USER and VARDUM_DB_PASSWORD, or start" >&2
      echo "  scripts/run-server.sh first (its state file $STATION_STATE must be yours, mode 600)" >&2
      exit 1
    fi
    VARDUM_DB_USER=$(sed -n 's/^VARDUM_DB_USER=//p' "$STATION_STATE")
    VARDUM_DB_PASSWORD=$(sed -n 's/^VARDUM_DB_PASSWORD=//p' "$STATION_STATE")
  fi
  export VARDUM_DB_DATABASE=$STATION_SERVER VARDUM_DB_USER VARDUM_DB_PASSWORD
  STATION_HOME="$SERVER_HOME/stations/$STATION_NUMBER"
  export VARDUM_CONFIG_DIR="$STATION_HOME/config" VARDUM_DATA_DIR="$STATION_HOME/data"
  mkdir -p "$VARDUM_CONFIG_DIR" "$VARDUM_DATA_DIR"
  chmod 700 "$STATION_HOME" "$VARDUM_CONFIG_DIR"
  # The demo resort's firm, warehouses, sale point and register, as init-db
  # writes them for the embedded demo; this station's own number.
  if [ ! -f "$VARDUM_CONFIG_DIR/vardum.erp.ini" ]; then
    (
      umask 077
      printf '[vardum.jxt]\nFirma=1\nMagazynTowarow=1\nMagazynUslug=2\nNumerStanowiska=%s\nBar=BAR1\n' \
        "$STATION_NUMBER" >"$VARDUM_CONFIG_DIR/vardum.erp.ini"
      printf '[EdycjaFaktury]\nWymusPrefix=PA\n' >>"$VARDUM_CONFIG_DIR/vardum.erp.ini"
    )
  fi
  if [ -n "$STATION_DISPLAY" ]; then
    export DISPLAY=$STATION_DISPLAY
    unset WAYLAND_DISPLAY
  else
    unset DISPLAY WAYLAND_DISPLAY
  fi
  # The embedded demo is neither made nor used.
  RUN_STATION_SKIP_DEMO=1
  echo "Station $STATION_NUMBER on $VARDUM_DB_DATABASE as $VARDUM_DB_USER (settings: $VARDUM_CONFIG_DIR)"
fi
