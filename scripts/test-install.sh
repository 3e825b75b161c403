#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and prefix, checks the layout, the desktop entry, the
# metainfo, the file types, the icons and the man page, then runs the installed program under Xvfb
# from a folder outside the build tree: it opens the installed sample (also through the desktop
# entry's command, with a path of blanks and non-ASCII letters) and finds the installed help file.
# Usage: scripts/test-install.sh   (build first: scripts/build.sh; VELTRIK_BUILD_DIR picks another build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELTRIK_BUILD_DIR:-$root/build}"
[ -x "$build/veltrik" ] || { echo "test-install: no $build/veltrik; build first (bash scripts/build.sh)" >&2; exit 1; }

app_id=org.veltrik.Veltrik
prefix=/opt/veltrik
icon_sizes="32 48 64 128 256"
install_root="$(mktemp -d "${TMPDIR:-/tmp}/veltrik-install.XXXXXX")"
trap 'rm -rf "$install_root"' EXIT
top="$install_root$prefix"

fail() { echo "FAIL [test-install]: $*" >&2; exit 1; }
step() { echo "[test-install] $*" >&2; }

# --- Install and layout --------------------------------------------------------------
cmake --build "$build" >/dev/null
DESTDIR="$install_root" cmake --install "$build" --prefix "$prefix" >/dev/null

# desktop/installed-files lists every installed file, relative to the prefix, in sorted order.
expected="$(sed "s|^|.$prefix/|" "$root/desktop/installed-files")"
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
report="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || fail "appstreamcli validate: $report"

desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(desktop_key Exec)" = "veltrik %f" ] || fail "Exec is \"$(desktop_key Exec)\", not \"veltrik %f\""
[ "$(desktop_key Icon)" = "$app_id" ] || fail "Icon is \"$(desktop_key Icon)\", not $app_id"
[ "$(desktop_key Categories)" = "Graphics;2DGraphics;RasterGraphics;" ] ||
    fail "Categories is \"$(desktop_key Categories)\""
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
step "desktop entry and metainfo valid"

# --- File types --------------------------------------------------------------------------------
if command -v xmllint >/dev/null; then
    xmllint --noout "$mime" || fail "the file-type package is not well-formed XML"
fi
# A private shared-mime-info database of our package alone.
mime_db="$install_root/data/mime"
mkdir -p "$mime_db/packages"
cp "$mime" "$mime_db/packages/"
report="$(XDG_DATA_HOME="$install_root/data" update-mime-database "$mime_db" 2>&1)" ||
    fail "update-mime-database: $report"
[ -z "$report" ] || fail "update-mime-database: $report"
# Every type the desktop entry opens is defined, and *.R8 and *.PAL (either case) have one.
for type in $(desktop_key MimeType | tr ';' ' '); do
    grep -q "^$type\$" "$mime_db/types" || fail "the desktop entry's type $type is not in the file-type package"
done
for glob in R8 r8 PAL pal; do
    grep -Eq "^[0-9]+:(image|application)/x-veltrik-[a-z0-9]+:\*\.$glob(:|\$)" "$mime_db/globs2" ||
        fail "no file type of ours for *.$glob"
done
glob_types() { grep -E ":\*\.($1)(:|\$)" "$mime_db/globs2" | cut -d: -f2 | sort -u | xargs; }
[ "$(glob_types 'R8|r8')" = image/x-veltrik-r8 ] || fail "*.R8 and *.r8 are $(glob_types 'R8|r8')"
[ "$(glob_types 'PAL|pal')" = application/x-veltrik-pal ] || fail "*.PAL and *.pal are $(glob_types 'PAL|pal')"
step "file types: *.R8 and *.r8 image/x-veltrik-r8, *.PAL and *.pal application/x-veltrik-pal"

# --- Icons: the resource's 32 x 32 pixels, enlarged without smoothing ----------------------------
icon() { echo "$top/share/icons/hicolor/${1}x$1/apps/$app_id.png"; }
for size in $icon_sizes; do
    [ "$(identify -format '%wx%h' "$(icon "$size")")" = "${size}x$size" ] || fail "the $size-pixel icon has the wrong size"
done
colours() { /usr/bin/convert "$1" -unique-colors -depth 8 txt:- | awk 'NR > 1 {print $3}' | sort; }
# A pixel of the resource: '.' transparent at (0, 0), '0' black at (1, 1).
[ "$(/usr/bin/convert "$(icon 32)" -format '%[fx:int(255*p{0,0}.a)] %[fx:int(255*p{1,1}.a)] %[fx:int(255*p{1,1}.r)]' info:)" = "0 255 0" ] ||
    fail "the 32-pixel icon is not the icon resource"
for size in 64 128 256; do
    # Whole multiples: each pixel of the 32-pixel icon became a uniform block.
    stray="$(/usr/bin/convert "$(icon 32)" -sample "${size}x$size!" png:- | compare -metric AE "$(icon "$size")" - null: 2>&1)" || true
    [ "$stray" = 0 ] || fail "the $size-pixel icon is not the 32-pixel one enlarged without smoothing ($stray pixels differ)"
done
# 48 is no whole multiple: still no colour that the resource does not have.
[ -z "$(comm -13 <(colours "$(icon 32)") <(colours "$(icon 48)"))" ] || fail "the 48-pixel icon has blended colours"
step "icons at $icon_sizes"

# --- Man page ------------------------------------------------------------------------------------
page="$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$top/share/man/man1/veltrik.1" 2>"$install_root/man.err")" ||
    fail "man -l: $(cat "$install_root/man.err")"
[ ! -s "$install_root/man.err" ] || fail "man -l warns: $(cat "$install_root/man.err")"
for name in VELTRIK.INI Vltrk01.hlp WIN16_SCREEN; do
    grep -q "$name" <<<"$page" || fail "the man page does not name $name"
done
step "man page renders and names the settings file, the help file and the screen setting"

# --- The converter, its man page and the thumbnailer entry ----------------------------------------
page="$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$top/share/man/man1/veltrik-convert.1" 2>"$install_root/man.err")" ||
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
    grep -q "^$type\$" "$mime_db/types" || fail "the thumbnailer's type $type is not in the file-type package"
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

# --- The installed program, from outside the build tree -------------------------------------------
# lib.sh runs the program given as the first argument in a private home and a
# work folder of its own (none of them holds a help file), with its own Xvfb.
set +e
set -- "$top/bin/veltrik"
source "$root/e2e/lib.sh"
trap 'e2e_cleanup; rm -rf "$install_root"' EXIT

sample="$top/share/veltrik/SAMPLE.R8"
e2e_settings "Palette Name" "$top/share/veltrik/SAMPLE.PAL"
e2e_start_display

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
