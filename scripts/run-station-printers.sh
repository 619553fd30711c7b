# Sourced by run-station.sh (uses its BIN, RUN_DIR, PIDS, start_device and
# set_setting): the station's printers for the demo. A private print
# scheduler (cups-private.sh) in RUN_DIR, the virtual kitchen printer
# (vardum-jxt-sim-kitchen) listening on 127.0.0.1, and raw socket queues to
# it named as the demo's order printers (BONOWNIK "KUCHNIA" and "BAR") plus
# the report printer "RAPORTY" (the default). The station reaches the
# scheduler through CUPS_SERVER; the scheduler stops with the script.

# A folder of its own that the scheduler's backends can reach (the run
# folder is closed to other users).
CUPS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vardum-cups-XXXXXX")
bash scripts/cups-private.sh start "$CUPS_DIR" >/dev/null
stop_printers() {
  bash scripts/cups-private.sh stop "$CUPS_DIR" || true
  rm -rf "$CUPS_DIR"
}
export CUPS_SERVER="$CUPS_DIR/cups.sock"

# The listener first: the socket backend waits long for one that is not up.
mkdir -p "$RUN_DIR/kitchen"
start_device "$RUN_DIR/kitchen.log" "$BIN/vardum-jxt-sim-kitchen" --port 0 --dir "$RUN_DIR/kitchen"
KITCHEN_PORT=$DEVICE_PORT
bash scripts/cups-private.sh queue "$CUPS_DIR" KUCHNIA "socket://127.0.0.1:$KITCHEN_PORT" "Kuchnia"
bash scripts/cups-private.sh queue "$CUPS_DIR" BAR "socket://127.0.0.1:$KITCHEN_PORT" "Bar"
bash scripts/cups-private.sh queue "$CUPS_DIR" RAPORTY "socket://127.0.0.1:$KITCHEN_PORT" "Raporty" default

# The settlement printout (its button shows once a printer is named), two
# bells after each kitchen ticket page, and the printers of the print kinds:
# issue documents and the extra copy of a kitchen order.
set_setting vardum.jxt DrukarkaRozliczenie RAPORTY
set_setting vardum.jxt DrukarkaRozliczenieKopii 1
set_setting vardum.jxt DrukarkaRozliczeniePodglad 1
set_setting vardum.jxt IloscDzwonkowKuchnia 2
set_setting Drukarkavardum.jxt NazwaDrukarki RAPORTY
set_setting Drukarkavardum.jxtKuchnia NazwaDrukarki KUCHNIA

echo "Virtual kitchen printer on 127.0.0.1:$KITCHEN_PORT, queues KUCHNIA, BAR, RAPORTY (tickets: $RUN_DIR/kitchen.log)"
