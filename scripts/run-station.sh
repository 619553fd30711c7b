#!/usr/bin/env bash
# Sets up the machine, builds the station and starts it on an embedded demo
# database (created on the first run in the data folder), next to a virtual
# Posnet fiscal printer, a virtual Polcard card terminal and a virtual
# kitchen printer behind a private print scheduler, on 127.0.0.1. The
# station's settings point at them; they stop when the station exits.
set -euo pipefail
cd "$(dirname "$0")/.."
# --server HOST[/PORT]:PATH: one more station on a Firebird server instead
# of the embedded demo (options in scripts/station-on-server.sh).
RUN_STATION_SKIP_DEMO=""
RUN_STATION_SETUP=1
source scripts/station-on-server.sh "$@"
if [ "$RUN_STATION_SETUP" = 1 ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh
fi
BIN=build/bin
DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}/Kelvarro/vardum.jxt
DB="$DATA_HOME/demo.fdb"
if [ -z "$RUN_STATION_SKIP_DEMO" ] && [ ! -f "$DB" ]; then
  mkdir -p "$DATA_HOME"
  "$BIN/vardum-jxt-admin" init-db "$DB" --demo
fi

RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vardum-devices-XXXXXX")
PIDS=()
stop_printers() { :; }
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_printers
  wait 2>/dev/null || true
  rm -rf "$RUN_DIR"
}
trap cleanup EXIT

# Starts a device simulator in the background and sets DEVICE_PORT to the
# port it listens on (taken from its first line of output).
start_device() {
  local log=$1
  shift
  stdbuf -oL "$@" >"$log" 2>&1 </dev/null &
  PIDS+=("$!")
  local port=""
  for _ in $(seq 1 100); do
    port=$(grep -o -m1 '127\.0\.0\.1:[0-9]*' "$log" 2>/dev/null | cut -d: -f2 || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "Device simulator did not start: $*" >&2
    cat "$log" >&2
    exit 1
  fi
  DEVICE_PORT=$port
}

# Sets key=value in a section of the station's settings file (the ini file
# behind the settings store, readable by its owner only).
CONFIG_DIR=${VARDUM_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/vardum}
SETTINGS="$CONFIG_DIR/vardum.erp.ini"
set_setting() {
  mkdir -p "$CONFIG_DIR"
  touch "$SETTINGS"
  chmod 600 "$SETTINGS"
  awk -v s="[$1]" -v k="$2" -v v="$3" '
    BEGIN { ins = 0; done = 0 }
    /^\[/ {
      if (ins && !done) { print k "=" v; done = 1 }
      ins = ($0 == s); print; next
    }
    {
      if (ins && !done) {
        split($0, a, "=")
        if (tolower(a[1]) == tolower(k)) { print k "=" v; done = 1; next }
      }
      print
    }
    END { if (!done) { if (!ins) print s; print k "=" v } }' "$SETTINGS" >"$SETTINGS.tmp"
  chmod 600 "$SETTINGS.tmp"
  mv "$SETTINGS.tmp" "$SETTINGS"
}

start_device "$RUN_DIR/printer.log" "$BIN/vardum-jxt-sim-printer" --protocol posnet --port 0
PRINTER_PORT=$DEVICE_PORT
start_device "$RUN_DIR/terminal.log" "$BIN/vardum-jxt-sim-terminal" --protocol polcard --port 0
TERMINAL_PORT=$DEVICE_PORT

# Firm 1 prints on the virtual Posnet printer (kind 3) and opens its drawer.
set_setting DrukarkaFiskalna RodzajDrukarki_1 3
set_setting DrukarkaFiskalna PortDrukarkiFiskalnej_1 ETHERNET
set_setting DrukarkaFiskalna PortDrukarkiFiskalnejEthIP_1 127.0.0.1
set_setting DrukarkaFiskalna PortDrukarkiFiskalnejEthPort_1 "$PRINTER_PORT"
set_setting DrukarkaFiskalna FiskalizujParagonyNaTymKomputerze_1 1
set_setting DrukarkaFiskalna OtwierajKasetkeNaTymKomputerze_1 1
set_setting DrukarkaFiskalna Stawka23_1 A
set_setting DrukarkaFiskalna Stawka8_1 B
set_setting DrukarkaFiskalna Stawka5_1 C
set_setting DrukarkaFiskalna StawkaZwolniona_1 E
# Card payments go to the virtual Polcard terminal.
set_setting Program TerminalKartPlatniczychProtokol POLCARD
set_setting Program TerminalKartPlatniczychIP 127.0.0.1
set_setting Program TerminalKartPlatniczychPORT "$TERMINAL_PORT"
set_setting Program TerminalKartPlatniczychDane TERM0001

# The virtual RFID reader: every code typed on this console (one a line) is
# held to the station's reader, e.g. 04CC000001 for the demo pass 1001,
# 04AA000003 for a guest's key. It reads the console in the background.
READER_LOG="$RUN_DIR/reader.log"
stdbuf -oL "$BIN/vardum-jxt-sim-reader" >"$READER_LOG" 2>&1 <&0 &
PIDS+=("$!")
READER_PATH=""
for _ in $(seq 1 100); do
  READER_PATH=$(head -n1 "$READER_LOG" 2>/dev/null | grep -o '^/dev/[^ ]*' || true)
  [ -n "$READER_PATH" ] && break
  sleep 0.1
done
if [ -z "$READER_PATH" ]; then
  echo "The virtual card reader did not start." >&2
  cat "$READER_LOG" >&2
  exit 1
fi
set_setting Program PortSzeregowyCzytnikaRFID "$READER_PATH"
set_setting Program PredkoscPortuCzytnikaRFID 9600

echo "Virtual card reader on $READER_PATH: type a card code and Enter to hold it to the reader"

# --- Kitchen, bar and report printers (scripts/run-station-printers.sh) ---
# shellcheck source=run-station-printers.sh
. scripts/run-station-printers.sh
# --- end of the printers ---

echo "Virtual fiscal printer on 127.0.0.1:$PRINTER_PORT (receipts: $RUN_DIR/printer.log)"
echo "Virtual card terminal on 127.0.0.1:$TERMINAL_PORT (exchange: $RUN_DIR/terminal.log)"
# Show the printed receipts on this console as they come.
tail -n +1 -f "$RUN_DIR/printer.log" "$RUN_DIR/kitchen.log" &
PIDS+=("$!")

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the station under a virtual X server (xvfb-run)." >&2
  xvfb-run -a -s "-screen 0 1024x768x24" "$BIN/vardum-jxt" || status=$?
else
  "$BIN/vardum-jxt" || status=$?
fi
exit "$status"
