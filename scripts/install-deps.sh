#!/usr/bin/env bash
# Installs what is missing on Debian 12 or 13: what building and running the editor and
# veltrik-convert needs, and with --test also what building and running every test,
# benchmark and check needs.
# Usage: scripts/install-deps.sh [--test]
set -euo pipefail

# Building and running the two programs (scripts/run.sh).
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libfontconfig-dev
  libpng-dev  # veltrik-convert reads and writes PNG; the icons' encoder
  libdeflate-dev  # veltrik-convert compresses its PNGs (found through pkg-config)
)

# Building and running the tests, benchmarks and checks as well (scripts/test.sh and CI).
# Every name here is one that Debian 12 and 13 both have.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool openbox imagemagick x11-utils xauth
  python3-pil netpbm gimp  # the BMPs that Pillow, netpbm and GIMP write, for the converter's tests
  bubblewrap  # the thumbnailer's test inside GNOME's sandbox
  libvips-tools  # bench/convert.sh compares libvips
  clang libclang-rt-dev clang-format  # the sanitizer and fuzz builds; scripts/check-format.sh
  desktop-file-utils appstream dpkg-dev file man-db
  libglib2.0-bin shared-mime-info  # gio: the file types and default program a desktop sees
  lintian                          # Debian's package checks
  pngcheck                         # the PNG checks of the converter's and the icons' tests
  optipng                          # tools/screenshot.sh
  time  # /usr/bin/time -v for the start-up benchmark's peak RSS
  dbus-daemon  # the start-up benchmarks' session bus, as a desktop has one
  acl  # setfacl and getfacl for the test that a save keeps a file's ACL
  tesseract-ocr tesseract-ocr-eng  # e2e/test_recovery.sh reads the recovery box's text from its picture
  strace  # e2e/test_recovery.sh counts the opens at start; the order of a save's writes, flushes and renames
  e2fsprogs  # chattr for the tests of saves into append-only and immutable folders
  libx11-dev libxdamage-dev libxtst-dev  # the X watcher and floor window of bench/peers.sh
  debootstrap  # the Debian 13 stage of CI (scripts/test-debian13.sh)
  libgdk-pixbuf-2.0-dev  # the gdk-pixbuf loader (plugins/)
  eog python3-gi gir1.2-gdkpixbuf-2.0  # the plug-ins' tests: Eye of GNOME and GdkPixbuf through Python
  weston qt6-wayland  # the end-to-end tests under Wayland: weston nested in Xvfb, Qt's Wayland plugin
)
# The GIMP plug-in's development files: GIMP 3's where the release has it (Debian 13), else 2.10's.
if [ "$(. /etc/os-release && echo "${VERSION_ID%%.*}")" -ge 13 ]; then
  test_packages+=(libgimp-3.0-dev)
else
  test_packages+=(libgimp2.0-dev)
fi

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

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
