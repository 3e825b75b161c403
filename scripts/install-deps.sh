#!/usr/bin/env bash
# Installs what building, running and testing the editor needs on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool openbox imagemagick x11-utils xauth
  libpng-dev  # veltrik-convert reads and writes PNG; the icons' encoder
  clang libclang-rt-14-dev clang-format  # the sanitizer and fuzz builds; scripts/check-format.sh
  desktop-file-utils appstream dpkg-dev file man-db
  libglib2.0-bin shared-mime-info  # gio: the file types and default program a desktop sees
  lintian                          # Debian's package checks
  pngcheck                         # the PNG checks of the converter's and the icons' tests
  optipng                          # tools/screenshot.sh
  time  # /usr/bin/time -v for the start-up benchmark's peak RSS
  dbus-daemon  # the start-up benchmarks' session bus, as a desktop has one
  acl  # setfacl and getfacl for the test that a save keeps a file's ACL
  libx11-dev libxdamage-dev libxtst-dev  # the X watcher and floor window of bench/peers.sh
  weston qt6-wayland  # the end-to-end tests under Wayland: weston nested in Xvfb, Qt's Wayland plugin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
