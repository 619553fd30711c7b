#!/usr/bin/env bash
# Installs every Debian package the station, its tools and its tests need.
# Idempotent and non-interactive; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev libqt6svg6 libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libssl-dev libcrypt-dev libcurl4-openssl-dev libcups2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core xdotool
  cups fonts-liberation2 poppler-utils alsa-utils
  openssl python3-aiosmtpd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # No answers are preseeded for the Firebird server package: left alone it
  # makes up its own SYSDBA password and keeps it in a root-only file.
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Only the server binary of firebird3.0-server is needed: the test scripts
# start it privately on 127.0.0.1. The system service the package sets up
# is stopped and kept from starting at boot.
FB_SERVICE=firebird3.0
if [ -e "/etc/init.d/$FB_SERVICE" ] || [ -e "/lib/systemd/system/$FB_SERVICE.service" ]; then
  if [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now "$FB_SERVICE" >/dev/null 2>&1 || true
  else
    $SUDO invoke-rc.d "$FB_SERVICE" stop >/dev/null 2>&1 || $SUDO service "$FB_SERVICE" stop >/dev/null 2>&1 || true
  fi
  # Both init systems: the rc links are what a non-systemd boot follows.
  $SUDO update-rc.d "$FB_SERVICE" disable >/dev/null 2>&1 || true
fi

# Earlier versions of this script preseeded a SYSDBA password; drop any such
# answer kept in the debconf database (the package reads the current password
# from its own root-only file on upgrades).
if command -v debconf-communicate >/dev/null 2>&1; then
  printf 'RESET shared/firebird/sysdba_password/first_install\nRESET shared/firebird/sysdba_password/new_password\n' |
    $SUDO debconf-communicate firebird3.0-server >/dev/null 2>&1 || true
fi
