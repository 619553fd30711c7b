#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks what it holds: the
# programs in the program folder and on the PATH, the shipped files, the
# schema scripts, the desktop entry, nothing writable by users, and
# dependencies on runtime packages only.
# Usage: check_package.sh <build folder>
set -euo pipefail
BUILD=$1
cd "$BUILD"
rm -f vardum-jxt_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
DEB=$(ls vardum-jxt_*.deb)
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
for d in libfbclient2 firebird3.0-server-core qt6-qpa-plugins libqt6widgets6 libqt6serialport6 libssl3; do
  if ! grep -qE "(^|, )$d( |,|$)" <<<"$DEPENDS"; then
    echo "missing dependency: $d (Depends: $DEPENDS)"
    fail=1
  fi
done
if grep -qE -- '-dev( |,|$)' <<<"$DEPENDS"; then
  echo "development packages among the dependencies: $DEPENDS"
  fail=1
fi
exit $fail
