#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and prefix, checks the layout, the desktop entry, the
# metainfo, the file types, the icons and the man page, then runs the installed program under Xvfb
# from a folder outside the build tree: its first palette dialog starts in the installed data folder,
# it opens the installed sample (also through the desktop entry's command, with a path of blanks and
# non-ASCII letters) and finds the installed help file.
# Usage: scripts/test-install.sh   (build first: scripts/build.sh; VELTRIK_BUILD_DIR picks another build)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
root="$VELTRIK_SOURCE_DIR"
build="$VELTRIK_BUILD_DIR"
[ -x "$build/veltrik" ] || { echo "test-install: no $build/veltrik; build first (bash scripts/build.sh)" >&2; exit 1; }

app_id=org.veltrik.Veltrik
prefix=/opt/veltrik
icon_sizes="16 22 24 32 48 64 128 256"
install_root="$(mktemp -d "${TMPDIR:-/tmp}/veltrik-install.XXXXXX")"
trap 'rm -rf "$install_root"' EXIT
top="$install_root$prefix"

fail() { echo "FAIL [test-install]: $*" >&2; exit 1; }
step() { echo "[test-install] $*" >&2; }

# --- Install and layout --------------------------------------------------------------
cmake --build "$build" >/dev/null
DESTDIR="$install_root" cmake --install "$build" --prefix "$prefix" >/dev/null

expected="$(veltrik_installed_files | sed "s|^|.$prefix/|")"
# Everything lands under DESTDIR and the prefix, and nothing else is installed.
actual="$(cd "$install_root" && find . -type f -o -type l | LC_ALL=C sort)"
[ "$actual" = "$expected" ] || fail "installed files differ from the layout:
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$top/bin/veltrik" ] || fail "the installed program is not executable"
cmp -s "$top/share/veltrik/SAMPLE.R8" "$build/sample/SAMPLE.R8" || fail "the installed sample texture is not the built one"
[ "$(stat -c %s "$top/share/veltrik/SAMPLE.R8")" = 65536 ] || fail "the installed sample texture is not 65536 bytes"
[ "$(stat -c %s "$top/share/veltrik/SAMPLE.PAL")" -ge 768 ] || fail "the installed sample palette is shorter than 768 bytes"
cmp -s "$top/share/veltrik/Vltrk01.hlp" "$root/help/Vltrk01.hlp" || fail "the installed help file is not help/Vltrk01.hlp"
step "layout of $(echo "$actual" | wc -l) files under DESTDIR and --prefix $prefix"

# --- Desktop entry and metainfo ------------------------------------------------------------
desktop="$top/share/applications/$app_id.desktop"
metainfo="$top/share/metainfo/$app_id.metainfo.xml"
mime="$top/share/mime/packages/$app_id.xml"
report="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
# No error, warning or info, but the one on the developer's tag of the other AppStream version: the
# metainfo has both, and 0.16 (Debian 12) does not know <developer>, 1.0 (Debian 13) calls
# <developer_name> deprecated. (The one pedantic note is the upper case of the id, which is the
# window's class and must stay as it is.)
report="$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)" || fail "appstreamcli validate: $report"
appstream_version="$(appstreamcli --version | sed -n 's/^AppStream version: *//p')"
[ -n "$appstream_version" ] || fail "appstreamcli --version names no version: $(appstreamcli --version)"
if dpkg --compare-versions "$appstream_version" ge 1.0; then
    other_version_tag="developer-name-tag-deprecated"
else
    other_version_tag="unknown-tag developer"
fi
unexpected="$(grep -E '^[EWI]: ' <<<"$report" | grep -Ev "^I: $app_id:[0-9]+: $other_version_tag\$" || true)"
[ -z "$unexpected" ] || fail "appstreamcli validate $appstream_version: $report"
for tag in '<url type="homepage">' '<developer id="org.veltrik">' '<developer_name>' '<screenshot type="default">'; do
    grep -q "$tag" "$metainfo" || fail "the metainfo has no $tag"
done

desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(desktop_key Exec)" = "veltrik %f" ] || fail "Exec is \"$(desktop_key Exec)\", not \"veltrik %f\""
[ "$(desktop_key Icon)" = "$app_id" ] || fail "Icon is \"$(desktop_key Icon)\", not $app_id"
[ "$(desktop_key Categories)" = "Graphics;2DGraphics;RasterGraphics;" ] ||
    fail "Categories is \"$(desktop_key Categories)\""
[ "$(desktop_key StartupWMClass)" = "$app_id" ] || fail "StartupWMClass is \"$(desktop_key StartupWMClass)\", not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
step "desktop entry and metainfo valid"

# --- File types --------------------------------------------------------------------------------
if command -v xmllint >/dev/null; then
    xmllint --noout "$mime" || fail "the file-type package is not well-formed XML"
fi
# A private data folder with our file types and desktop entry alone, as a user's desktop would see them.
data="$install_root/data"
mkdir -p "$data/mime/packages" "$data/applications"
cp "$mime" "$data/mime/packages/"
cp "$desktop" "$data/applications/"
# (A desktop finds an entry's program on the PATH, as a launcher would.)
private_data() { env XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data" PATH="$top/bin:$PATH" "$@"; }
report="$(private_data update-mime-database "$data/mime" 2>&1)" || fail "update-mime-database: $report"
[ -z "$report" ] || fail "update-mime-database: $report"
update-desktop-database "$data/applications" || fail "update-desktop-database failed"
# The entry opens the texture type only: a palette (*.pal, which other programs' palettes share)
# must not open as a texture.
[ "$(desktop_key MimeType)" = "image/x-veltrik-r8;" ] || fail "the desktop entry opens $(desktop_key MimeType)"
! grep -qi 'pal' "$data/mime/globs2" || fail "the file types claim palettes: $(grep -i pal "$data/mime/globs2")"
for name in GRASS.R8 grass.r8 Grass.R8; do
    cp "$build/sample/SAMPLE.R8" "$install_root/$name"
    type="$(private_data gio info -a standard::content-type "$install_root/$name" | sed -n 's/^ *standard::content-type: //p')"
    [ "$type" = image/x-veltrik-r8 ] || fail "$name is of type \"$type\", not image/x-veltrik-r8"
done
default="$(private_data gio mime image/x-veltrik-r8 | sed -n 's/^Default application for .*: *//p')"
[ "$default" = "$app_id.desktop" ] || fail "textures open with \"$default\" by default, not $app_id.desktop"
step "file types: GRASS.R8, grass.r8 and Grass.R8 are image/x-veltrik-r8 and open in the editor; no palette type"

# --- Icons: drawn at 16, 22, 24, 32 and 48; the others whole multiples of the 32-pixel one --------
icon() { echo "$top/share/icons/hicolor/${1}x$1/apps/$app_id.png"; }
for size in $icon_sizes; do
    [ "$(identify -format '%wx%h' "$(icon "$size")")" = "${size}x$size" ] || fail "the $size-pixel icon has the wrong size"
    report="$(pngcheck -q "$(icon "$size")" 2>&1)" || fail "pngcheck: $report"
    # Compressed: far below the 4 bytes a pixel of an uncompressed RGBA image.
    [ "$(stat -c %s "$(icon "$size")")" -lt $((size * size)) ] || fail "the $size-pixel icon is hardly compressed"
done
# A pixel of the resource: '.' transparent at (0, 0), '0' black at (1, 1).
[ "$(/usr/bin/convert "$(icon 32)" -format '%[fx:int(255*p{0,0}.a)] %[fx:int(255*p{1,1}.a)] %[fx:int(255*p{1,1}.r)]' info:)" = "0 255 0" ] ||
    fail "the 32-pixel icon is not the icon resource"
for size in 64 128 256; do
    # Whole multiples: each pixel of the 32-pixel icon became a uniform block.
    stray="$(/usr/bin/convert "$(icon 32)" -sample "${size}x$size!" png:- | compare -metric AE "$(icon "$size")" - null: 2>&1)" || true
    [ "$stray" = 0 ] || fail "the $size-pixel icon is not the 32-pixel one enlarged without smoothing ($stray pixels differ)"
done
# The drawn ones are no scaled copy of another size: 48 is not the 32-pixel icon enlarged by 1.5,
# nor 24 and 16 the 48 and 32 reduced.
for pair in 48:32 24:48 16:32; do
    size="${pair%:*}" other="${pair#*:}"
    same="$(/usr/bin/convert "$(icon "$other")" -sample "${size}x$size!" png:- | compare -metric AE "$(icon "$size")" - null: 2>&1)" || true
    [ "$same" != 0 ] || fail "the $size-pixel icon is the $other-pixel one scaled"
done
step "icons at $icon_sizes"

# --- Man page ------------------------------------------------------------------------------------
gzip -t "$top/share/man/man1/veltrik.1.gz" || fail "the man page is not a gzip file"
page="$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$top/share/man/man1/veltrik.1.gz" 2>"$install_root/man.err")" ||
    fail "man -l: $(cat "$install_root/man.err")"
[ ! -s "$install_root/man.err" ] || fail "man -l warns: $(cat "$install_root/man.err")"
for name in VELTRIK.INI Vltrk01.hlp WIN16_SCREEN; do
    grep -q "$name" <<<"$page" || fail "the man page does not name $name"
done
step "man page renders and names the settings file, the help file and the screen setting"

# --- The converter, its man page and the thumbnailer entry ----------------------------------------
page="$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$top/share/man/man1/veltrik-convert.1.gz" 2>"$install_root/man.err")" ||
    fail "man -l veltrik-convert.1: $(cat "$install_root/man.err")"
[ ! -s "$install_root/man.err" ] || fail "man -l veltrik-convert.1 warns: $(cat "$install_root/man.err")"
for name in --thumbnail --palette --force VELTRIK.INI SAMPLE.PAL; do
    grep -q -- "$name" <<<"$page" || fail "the converter's man page does not name $name"
done
thumbnailer="$top/share/thumbnailers/veltrik.thumbnailer"
thumbnailer_key() { sed -n "s/^$1=//p" "$thumbnailer"; }
[ "$(head -n 1 "$thumbnailer")" = "[Thumbnailer Entry]" ] || fail "the thumbnailer entry has no [Thumbnailer Entry] group"
[ "$(thumbnailer_key Exec)" = "veltrik-convert --thumbnail %s %i %o" ] || fail "the thumbnailer's Exec is \"$(thumbnailer_key Exec)\""
[ -x "$top/bin/$(thumbnailer_key TryExec)" ] || fail "the thumbnailer's TryExec is not the installed program"
for type in $(thumbnailer_key MimeType | tr ';' ' '); do
    grep -q "^$type\$" "$data/mime/types" || fail "the thumbnailer's type $type is not in the file-type package"
done
! ldd "$top/bin/veltrik-convert" | grep -q libQt || fail "veltrik-convert links Qt"
# Run as a file manager runs it, with no settings: the installed sample palette beside the program.
(cd "$install_root" && HOME="$install_root/empty-home" "$top/bin/veltrik-convert" --thumbnail 128 \
    "file://$top/share/veltrik/SAMPLE.R8" "$install_root/preview.png") || fail "the installed thumbnailer failed"
[ "$(identify -format '%wx%h' "$install_root/preview.png")" = 128x128 ] || fail "the installed thumbnailer's preview is not 128 x 128"
pngcheck -q "$install_root/preview.png" >/dev/null || fail "pngcheck: $(pngcheck "$install_root/preview.png")"
"$top/bin/veltrik-convert" --palette "$top/share/veltrik/SAMPLE.PAL" "$top/share/veltrik/SAMPLE.R8" \
    -o "$install_root/sample.bmp" && "$top/bin/veltrik-convert" --palette "$top/share/veltrik/SAMPLE.PAL" \
    "$install_root/sample.bmp" -o "$install_root/sample.R8" || fail "the installed converter failed"
cmp -s "$install_root/sample.R8" "$top/share/veltrik/SAMPLE.R8" || fail "the installed converter's round trip differs"
step "veltrik-convert: man page, thumbnailer entry, a preview in the installed sample palette, a round trip"

# --- The plug-ins: GTK's loader, Qt's image plugin and GIMP's plug-in, each with no settings -----
# Each finds the installed sample palette beside itself, wherever the prefix is.
installed_plugin() { sed -n "s|^\(.*/$1\)\$|$top/\1|p" "$build/plugins/installed-files"; }
plugin_tests="$root/tests/plugins"
checked=()
loader="$(installed_plugin libpixbufloader-r8.so)"
if [ -n "$loader" ]; then
    PLUGIN_PALETTE=sample bash "$plugin_tests/test_pixbuf_loader.sh" "$top/bin/veltrik-convert" "$loader" \
        "$top/share/veltrik" "$mime" >&2 || fail "the installed gdk-pixbuf loader"
    checked+=(gdk-pixbuf)
fi
qt_plugin="$(installed_plugin libqt-veltrik-r8.so)"
if [ -n "$qt_plugin" ]; then
    PLUGIN_PALETTE=sample bash "$plugin_tests/test_qt_plugin.sh" "$top/bin/veltrik-convert" \
        "$build/tests/plugins/read_with_qt" "$(dirname "$(dirname "$qt_plugin")")" "$top/share/veltrik" >&2 ||
        fail "the installed Qt image plugin"
    checked+=(Qt)
fi
gimp_plugin="$(installed_plugin file-veltrik-r8)"
if [ -n "$gimp_plugin" ]; then
    PLUGIN_PALETTE=sample bash "$plugin_tests/test_gimp_plugin.sh" "$top/bin/veltrik-convert" \
        "$(dirname "$(dirname "$gimp_plugin")")" "$top/share/veltrik" >&2 || fail "the installed GIMP plug-in"
    checked+=(GIMP)
fi
step "plug-ins read the installed sample in the installed sample palette: ${checked[*]:-none built}"

# --- The installed program, from outside the build tree -------------------------------------------
# lib.sh runs the program given as the first argument in a private home and a
# work folder of its own (none of them holds a help file), with its own Xvfb.
set +e
set -- "$top/bin/veltrik"
source "$root/e2e/lib.sh"
trap 'e2e_cleanup; rm -rf "$install_root"' EXIT

sample="$top/share/veltrik/SAMPLE.R8"
e2e_start_display

# With no palette named yet, the palette dialog starts in the installed data folder: the sample
# palette's bare name, typed there, is the installed sample palette.
e2e_start_editor
e2e_menu alt+f p
e2e_wait_for_window_title "^PAL File Open\$"
e2e_type "SAMPLE.PAL"
e2e_key Return
e2e_wait_for_no_window_title "^PAL File Open\$"
settings_file="$XDG_CONFIG_HOME/veltrik/VELTRIK.INI"
e2e_wait_until "the palette to be named" grep -qx "Palette Name=$top/share/veltrik/SAMPLE.PAL" "$settings_file"
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE"
step "the first palette dialog starts where the sample palette is installed"

e2e_settings "Palette Name" "$top/share/veltrik/SAMPLE.PAL"

# Help > Contents finds the installed help file: the viewer opens on the contents.
e2e_start_editor "$sample"
e2e_wait_for_main_title "VELTRIK - $sample"
e2e_menu alt+h c
e2e_wait_for_window_title "^Contents - Veltrik Help\$"
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE"
step "the installed program opens the installed sample and its help"

# Opening from a file manager: the desktop entry's command with %f expanded
# to the chosen path, which here has blanks and non-ASCII letters, as one
# argument; then split into words, which the program joins with single blanks.
export PATH="$top/bin:$PATH"
chosen="$E2E_WORK/my textures/grüne Wiese.R8"
mkdir -p "$(dirname "$chosen")" && cp "$sample" "$chosen" || e2e_fail "could not copy the sample to $chosen"
read -r -a exec_words <<<"$(desktop_key Exec)"
for split in "one argument" "separate words"; do
    command=()
    for word in "${exec_words[@]}"; do
        if [ "$word" != "%f" ]; then
            command+=("$word")
        elif [ "$split" = "one argument" ]; then
            command+=("$chosen")
        else
            read -r -a words <<<"$chosen"
            command+=("${words[@]}")
        fi
    done
    E2E_EDITOR="$(command -v "${command[0]}")"
    e2e_start_editor "${command[@]:1}"
    e2e_wait_for_main_title "VELTRIK - $chosen"
    e2e_menu alt+f x
    e2e_wait_for_exit
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE ($split)"
    step "the desktop entry's command opens \"$chosen\" ($split)"
done
[ "$E2E_EDITOR" = "$top/bin/veltrik" ] || e2e_fail "the desktop entry ran $E2E_EDITOR, not the installed program"
e2e_pass
