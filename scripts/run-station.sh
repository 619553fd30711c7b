#!/usr/bin/env bash
# Sets up the machine, builds the station and starts it on an embedded demo
# database (created on the first run in the data folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin
DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}/Kelvarro/vardum.jxt
DB="$DATA_HOME/demo.fdb"
if [ ! -f "$DB" ] && "$BIN/vardum-jxt-admin" --help 2>&1 | grep -q init-db; then
  mkdir -p "$DATA_HOME"
  "$BIN/vardum-jxt-admin" init-db "$DB" --demo
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the station under a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$BIN/vardum-jxt"
fi
exec "$BIN/vardum-jxt"
