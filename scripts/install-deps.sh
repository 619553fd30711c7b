#!/usr/bin/env bash
# Installs every Debian package the station, its tools and its tests need.
# Idempotent and non-interactive; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-serialport-dev libqt6svg6 libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libssl-dev libcrypt-dev libcurl4-openssl-dev libcups2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core xdotool
  cups fonts-liberation2 poppler-utils
  openssl python3-aiosmtpd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The Firebird server package asks for a SYSDBA password; keep it quiet and
# never start it as a system service on a developer machine.
echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections || true
echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey-local" | $SUDO debconf-set-selections || true
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
