#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks what it holds, installs
# it with apt on this machine, creates an embedded demo as an ordinary user
# the way the README shows, starts the installed station offscreen until it
# asks for the log-in, and purges the package again.
#
# What the package must hold: the programs in the program folder and on the
# PATH, the shipped files, the schema scripts, the desktop entry, nothing
# writable by users, and dependencies on runtime packages only.
#
# Installing needs root and apt: without them the check is skipped with one
# line (exit 0). Every other failure fails it.
# Usage: check_package.sh <build folder>
set -euo pipefail
BUILD=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "package check skipped: it installs the package and needs root and apt"
  exit 0
fi

PAKIET=vardum-jxt
UZYTKOWNIK=${VARDUM_PACKAGE_USER:-vardum-pkgtest}
APT=(apt-get -y -q -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}' "$PAKIET" 2>/dev/null | grep -q "install ok installed"; then
  echo "$PAKIET is installed already; this check installs and purges it itself"
  exit 1
fi

cd "$BUILD"
rm -f "$PAKIET"_*.deb
cpack -G DEB >cpack.log 2>&1 || {
  cat cpack.log
  exit 1
}
DEB=$(ls "$PAKIET"_*.deb)
echo "package: $DEB ($(du -k "$DEB" | cut -f1) KiB)"
LIST=$(dpkg-deb -c "$DEB")
fail=0
expect() {
  if ! grep -qE "$1" <<<"$LIST"; then
    echo "missing from the package: $1"
    fail=1
  fi
}
for p in vardum-jxt vardum-jxt-admin vardum-jxt-sim-printer vardum-jxt-sim-terminal; do
  expect "^-rwxr-xr-x root/root .* \./opt/vardum-jxt/$p\$"
  expect "^lrwxrwxrwx root/root .* \./usr/bin/$p -> /opt/vardum-jxt/$p\$"
done
expect ' \./opt/vardum-jxt/vardum\.jxtSK\.ini$'
expect ' \./opt/vardum-jxt/CoNowego\.txt$'
expect ' \./opt/vardum-jxt/IKONKI/1\.png$'
expect ' \./opt/vardum-jxt/schema/[0-9]+_.*\.sql$'
expect ' \./opt/vardum-jxt/schema/demo/.*\.sql$'
expect ' \./usr/share/applications/vardum-jxt\.desktop$'
# No connection file (it holds a password; init-db writes the user's own),
# nothing writable by others than root.
if grep -q 'vardum\.jxt\.ini$' <<<"$LIST"; then
  echo "the package must not ship a connection file"
  fail=1
fi
if awk '{print $1}' <<<"$LIST" | grep -v '^l' | grep -qE '^.{5}w|^.{8}w'; then
  echo "files writable by group or others:"
  awk '$1 !~ /^l/ && ($1 ~ /^.....w/ || $1 ~ /^........w/)' <<<"$LIST"
  fail=1
fi
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for d in libfbclient2 firebird3.0-server-core qt6-qpa-plugins fonts-dejavu-core libqt6widgets6 libqt6serialport6 libssl3; do
  if ! grep -qE "(^|, )$d( |,|$)" <<<"$DEPENDS"; then
    echo "missing dependency: $d (Depends: $DEPENDS)"
    fail=1
  fi
done
if grep -qE -- '-dev( |,|$)|(^|, )(build-essential|cmake|ninja-build|g\+\+|gcc|clang)( |,|$)' <<<"$DEPENDS"; then
  echo "build tools among the dependencies: $DEPENDS"
  fail=1
fi
if desktop-file-validate --help >/dev/null 2>&1; then
  dpkg-deb --fsys-tarfile "$DEB" | tar -xOf - ./usr/share/applications/vardum-jxt.desktop >desktop.tmp
  desktop-file-validate desktop.tmp || fail=1
  rm -f desktop.tmp
fi
[ "$fail" = 0 ] || exit 1

# Install; from here on the package goes again whatever happens.
DOM=$(mktemp -d)
STACJA_PID=
sprzatanie() {
  if [ -n "$STACJA_PID" ]; then kill "$STACJA_PID" 2>/dev/null || true; fi
  "${APT[@]}" purge "$PAKIET" >/dev/null 2>&1 || true
  rm -rf "$DOM"
}
trap sprzatanie EXIT
"${APT[@]}" install "./$DEB" >apt.log 2>&1 || {
  cat apt.log
  exit 1
}
echo "installed: $(dpkg-query -W -f='${Package} ${Version}, ${Installed-Size} KiB' "$PAKIET")"
for p in vardum-jxt vardum-jxt-admin; do
  [ -x "/usr/bin/$p" ] || {
    echo "/usr/bin/$p is missing after the installation"
    exit 1
  }
done

# An ordinary user (the program folder is read-only to it) with a fresh home.
id "$UZYTKOWNIK" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$UZYTKOWNIK"
chown "$UZYTKOWNIK" "$DOM"
chmod 0700 "$DOM"
# A command as that user with a clean environment. setpriv and env replace
# themselves by the program, so a command started in the background has the
# program's own process id.
JAKO=(setpriv --reuid="$UZYTKOWNIK" --regid="$(id -g "$UZYTKOWNIK")" --init-groups --
  env -i PATH=/usr/bin:/bin HOME="$DOM" USER="$UZYTKOWNIK" LANG=C.UTF-8
  XDG_RUNTIME_DIR="$DOM/run" FIREBIRD_LOCK="$DOM/fblock" QT_QPA_PLATFORM=offscreen)
jako() { "${JAKO[@]}" "$@"; }
jako mkdir -p "$DOM/run" "$DOM/fblock" "$DOM/.local/share/Kelvarro/vardum.jxt"
jako chmod 0700 "$DOM/run"
BAZA="$DOM/.local/share/Kelvarro/vardum.jxt/demo.fdb"
jako vardum-jxt-admin init-db "$BAZA" --demo
for f in "$BAZA" "$DOM/.config/vardum/vardum.jxt.ini"; do
  [ -f "$f" ] || {
    echo "init-db did not create $f"
    exit 1
  }
done
if [ -e /opt/vardum-jxt/vardum.jxt.ini ]; then
  echo "init-db wrote into the program folder"
  exit 1
fi

# The installed station on the demo, until it asks for the log-in.
LOG="$DOM/stacja.log"
"${JAKO[@]}" vardum-jxt 2>"$LOG" >/dev/null &
STACJA_PID=$!
for _ in $(seq 1 240); do
  grep -q "asking for the log-in" "$LOG" && break
  kill -0 "$STACJA_PID" 2>/dev/null || break
  sleep 0.5
done
if ! grep -q "asking for the log-in" "$LOG" || ! kill -0 "$STACJA_PID" 2>/dev/null; then
  echo "the installed station did not reach the log-in:"
  cat "$LOG"
  exit 1
fi
kill -TERM "$STACJA_PID"
wait "$STACJA_PID" || {
  echo "the station ended with status $? on SIGTERM:"
  cat "$LOG"
  exit 1
}
STACJA_PID=
[ -d "$DOM/.local/share/Kelvarro/vardum.jxt/IKONKI" ] || {
  echo "the station did not copy its pictures into the user's data folder"
  exit 1
}
echo "package check passed: installed, demo created as $UZYTKOWNIK, station reached the log-in"
