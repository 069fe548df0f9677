#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; skips what is there.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config ninja-build
  zlib1g-dev libsqlite3-dev sqlite3 libcpp-httplib-dev libmicrohttpd-dev libicu-dev libssl-dev
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev
  qt6-translations-l10n
  libzint-dev libxlsxwriter-dev libjpeg-dev
  poppler-utils python3 python3-openpyxl fonts-dejavu-core zbar-tools
  # scripts/test.sh checks the formatting first.
  clang-format
)
# The fuzz targets want clang and its sanitizer runtime, CI's clang-tidy stage clang-tidy;
# only on request.
if [ "${1:-}" = "--fuzz" ]; then
  pkgs+=(clang libclang-rt-14-dev clang-tidy)
fi
# The HTTP throughput benchmark (bench/http_throughput.sh) drives the server with wrk and is
# run beside the first build's server (commit 975b9f7), which also wants nlohmann's JSON; only
# on request.
if [ "${1:-}" = "--bench" ]; then
  pkgs+=(wrk nlohmann-json3-dev)
fi
# Looking at the running client on a virtual display (screenshots, key presses); only on request.
if [ "${1:-}" = "--gui" ]; then
  pkgs+=(xvfb xdotool imagemagick x11-utils)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
