#!/usr/bin/env bash
# The private print scheduler, started by root, hands jobs to backends that
# run as "lp": a folder lp cannot reach (inside a closed folder, as the demo
# script's run folder was) made every job fail with "Unable to open print
# file: Permission denied" while the station reported it printed. Starting
# there is refused with a message; a reachable folder still starts.
set -euo pipefail
src=${1:?source folder}
if [ "$(id -u)" -ne 0 ] || ! command -v cupsd >/dev/null; then
  echo "skipped: needs root and cupsd"
  exit 0
fi
closed=$(mktemp -d)
open=$(mktemp -d)
trap 'bash "$src/scripts/cups-private.sh" stop "$closed/cups" >/dev/null 2>&1 || true
      bash "$src/scripts/cups-private.sh" stop "$open" >/dev/null 2>&1 || true
      rm -rf "$closed" "$open"' EXIT
chmod 700 "$closed"
if out=$(bash "$src/scripts/cups-private.sh" start "$closed/cups" 2>&1); then
  echo "FAIL: started in a folder lp cannot reach: $out"
  exit 1
fi
case "$out" in
  *"cannot reach"*) ;;
  *) echo "FAIL: no reason given: $out"; exit 1 ;;
esac
bash "$src/scripts/cups-private.sh" start "$open" >/dev/null
echo "ok"
