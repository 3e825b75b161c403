#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its contents and metadata, installs it with apt-get,
# starts the installed /usr/bin/veltrik under Xvfb on the installed sample, and removes it again.
# Usage: scripts/test-deb.sh   (build first: scripts/build.sh; VELTRIK_BUILD_DIR picks another build)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
root="$VELTRIK_SOURCE_DIR"
build="$VELTRIK_BUILD_DIR"
[ -x "$build/veltrik" ] || { echo "test-deb: no $build/veltrik; build first (bash scripts/build.sh)" >&2; exit 1; }

fail() { echo "FAIL [test-deb]: $*" >&2; exit 1; }
step() { echo "[test-deb] $*" >&2; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"; }
installed() { dpkg-query -W -f='${Status}' veltrik 2>/dev/null | grep -q "install ok installed"; }

# Never replace a veltrik the machine already has.
! installed || fail "veltrik is installed already; remove it first (apt-get remove veltrik)"

# --- Build and check the package ------------------------------------------------------------
cmake --build "$build" >/dev/null
rm -f "$build"/veltrik_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
debs=("$build"/veltrik_*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single veltrik_*.deb: ${debs[*]}"
deb="${debs[0]}"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
architecture="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "veltrik_${version}_$architecture.deb" ] || fail "the package is called $(basename "$deb")"

# A control field's first line. (Output is read whole: grep -q would end a pipe early, and pipefail fail it.)
field() {
    local value
    value="$(dpkg-deb -f "$deb" "$1")"
    echo "${value%%$'\n'*}"
}
for expected in "Package=veltrik" "Version=$version" "Architecture=$architecture" "Section=graphics" \
    "Description=Paint program for FS5 texture files"; do
    [ "$(field "${expected%%=*}")" = "${expected#*=}" ] ||
        fail "${expected%%=*} is \"$(field "${expected%%=*}")\", not \"${expected#*=}\""
done
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
# A library package, under its Debian 12 name or the one of Debian 13 with 64-bit time (libqt6core6t64).
depends_on() { grep -qxF -e "$1" -e "${1}t64" <<<"$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')"; }
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    depends_on "$library" || fail "Depends lacks $library: $(field Depends)"
done
grep -q '^ *[0-9]* bytes, *[0-9]* lines *md5sums' <<<"$(dpkg-deb -I "$deb")" || fail "the package has no md5sums"

# Exactly the installed files under /usr, owned by root, the program executable and nothing else.
listing="$(dpkg-deb -c "$deb")"
files="$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | LC_ALL=C sort)"
[ "$files" = "$(veltrik_installed_files | sed 's|^|./usr/|')" ] ||
    fail "the package's files differ from the installed files:
$(diff <(veltrik_installed_files | sed 's|^|./usr/|') <(echo "$files") || true)"
[ -z "$(awk '$2 != "root/root"' <<<"$listing")" ] || fail "files not owned by root: $(awk '$2 != "root/root"' <<<"$listing")"
# The programs are executable, and nothing else: the editor, the converter and GIMP's plug-in, a
# program GIMP runs.
modes="$(awk '$1 !~ /^d/ {print $1, $6}' <<<"$listing")"
programs="$(printf '%s\n' ./usr/bin/veltrik ./usr/bin/veltrik-convert \
    $(grep '/file-veltrik-r8$' "$build/plugins/installed-files" | sed 's|^|./usr/|') | LC_ALL=C sort)"
[ "$(sed -n 's/^-rwxr-xr-x //p' <<<"$modes" | LC_ALL=C sort)" = "$programs" ] &&
    [ -z "$(grep -Ev '^-rwxr-xr-x |^-rw-r--r-- ' <<<"$modes")" ] ||
    fail "only $(echo $programs) should be executable: $(grep -v '^-rw-r--r-- ' <<<"$modes")"
depends_on libpng16-16 || fail "Depends lacks libpng16-16: $(field Depends)"
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends is \"$(field Recommends)\", not qt6-wayland"
step "$(basename "$deb"): metadata and $(wc -l <<<"$files") files as expected"

# Debian's own checks: no error or warning, and none of the hardening notes (fortify, relro, bindnow,
# stack protector, PIE) nor a program's unneeded section, which lintian gives as infos only.
command -v lintian >/dev/null || fail "lintian is not installed (bash scripts/install-deps.sh --test)"
lintian_report="$(lintian --fail-on error,warning --info --display-info --pedantic "$deb" 2>/dev/null)" ||
    fail "lintian: $lintian_report"
problems="$(grep -E '^[EW]: |^I: [^ ]+ (hardening-|binary-has-unneeded-section)' <<<"$lintian_report" || true)"
[ -z "$problems" ] || fail "lintian: $problems"
[ -z "$lintian_report" ] || step "lintian notes, none of them errors, warnings, hardening or unneeded sections: $lintian_report"
for program in veltrik veltrik-convert; do
    file_type="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/bin/$program" | file -)"
    grep -q ', stripped' <<<"$file_type" || fail "the packaged $program is not stripped: $file_type"
done
step "lintian clean, both programs stripped"

# --- Install --------------------------------------------------------------------------------------
# Whatever happens from here on, the package goes again.
trap 'installed && apt_get remove veltrik >/dev/null' EXIT
apt_get install "$deb" >"$build/apt-install.log" 2>&1 || fail "apt-get install failed: $(tail -n 20 "$build/apt-install.log")"
installed || fail "apt-get install did not install veltrik"
while read -r file; do
    [ -f "/usr/$file" ] || fail "/usr/$file is missing after the install"
done < <(veltrik_installed_files)
# The file types reached the system's database through its trigger.
if [ -f /usr/share/mime/globs2 ]; then
    grep -q ':image/x-veltrik-r8:\*\.r8' /usr/share/mime/globs2 || fail "the system's file types lack *.r8"
fi
step "installed with apt-get"

# --- Run the installed program ------------------------------------------------------------------
set +e
set -- /usr/bin/veltrik
source "$root/e2e/lib.sh"
trap 'e2e_cleanup; installed && apt_get remove veltrik >/dev/null' EXIT

e2e_settings "Palette Name" /usr/share/veltrik/SAMPLE.PAL
e2e_start_display
e2e_start_editor /usr/share/veltrik/SAMPLE.R8
e2e_wait_for_main_title "VELTRIK - /usr/share/veltrik/SAMPLE.R8"
e2e_menu alt+h c
e2e_wait_for_window_title "^Contents - Veltrik Help\$"
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE"
step "/usr/bin/veltrik opened /usr/share/veltrik/SAMPLE.R8 and its help"

# --- The installed converter and its thumbnailer entry ---------------------------------------------
[ "$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/veltrik.thumbnailer)" = "veltrik-convert --thumbnail %s %i %o" ] ||
    e2e_fail "the installed thumbnailer entry runs something else"
MANWIDTH=80 man -l /usr/share/man/man1/veltrik-convert.1* >/dev/null 2>&1 || e2e_fail "the converter's man page does not render"
preview="$(mktemp -d)"
(cd "$preview" && HOME="$preview" veltrik-convert --thumbnail 256 file:///usr/share/veltrik/SAMPLE.R8 "$preview/p.png") ||
    e2e_fail "/usr/bin/veltrik-convert --thumbnail failed"
[ "$(identify -format '%wx%h' "$preview/p.png")" = 256x256 ] || e2e_fail "the installed thumbnailer's preview is not 256 x 256"
[ "$(ls -A "$preview" | xargs)" = p.png ] || e2e_fail "the installed thumbnailer wrote $(ls -A "$preview" | xargs)"
rm -rf "$preview"
step "/usr/bin/veltrik-convert makes a preview in the installed sample palette"

# --- The installed plug-ins, where GIMP, GTK and Qt programs look for them ------------------------
# No paths given: the system's own plug-in folders, loaders cache and file types, as the package's
# triggers left them.
plugin_tests="$root/tests/plugins"
built_plugin() { grep -q "/$1\$" "$build/plugins/installed-files"; }
checked=()
if built_plugin libpixbufloader-r8.so; then
    PLUGIN_PALETTE=sample bash "$plugin_tests/test_pixbuf_loader.sh" /usr/bin/veltrik-convert "" /usr/share/veltrik "" >&2 ||
        e2e_fail "the installed gdk-pixbuf loader"
    checked+=(gdk-pixbuf)
fi
if built_plugin libqt-veltrik-r8.so; then
    PLUGIN_PALETTE=sample bash "$plugin_tests/test_qt_plugin.sh" /usr/bin/veltrik-convert \
        "$build/tests/plugins/read_with_qt" "" /usr/share/veltrik >&2 || e2e_fail "the installed Qt image plugin"
    checked+=(Qt)
fi
if built_plugin file-veltrik-r8; then
    PLUGIN_PALETTE=sample bash "$plugin_tests/test_gimp_plugin.sh" /usr/bin/veltrik-convert "" /usr/share/veltrik >&2 ||
        e2e_fail "the installed GIMP plug-in"
    checked+=(GIMP)
fi
step "the installed plug-ins read the installed sample: ${checked[*]:-none built}"

# --- Remove ----------------------------------------------------------------------------------------
apt_get remove veltrik >"$build/apt-remove.log" 2>&1 || e2e_fail "apt-get remove failed: $(tail -n 20 "$build/apt-remove.log")"
installed && e2e_fail "veltrik is still installed after apt-get remove"
while read -r file; do
    [ ! -e "/usr/$file" ] || e2e_fail "/usr/$file is left after the removal"
done < <(veltrik_installed_files)
[ ! -e /usr/share/veltrik ] || e2e_fail "/usr/share/veltrik is left after the removal"
if [ -f /usr/share/mime/globs2 ]; then
    ! grep -q 'x-veltrik' /usr/share/mime/globs2 || e2e_fail "the system's file types still hold ours"
fi
pixbuf_cache="$(pkg-config --variable=gdk_pixbuf_cache_file gdk-pixbuf-2.0 2>/dev/null || true)"
if [ -f "$pixbuf_cache" ]; then
    ! grep -q 'pixbufloader-r8' "$pixbuf_cache" || e2e_fail "the loaders cache still names the texture loader"
fi
step "removed with apt-get"
e2e_pass
