#!/usr/bin/env bash
# The installed thumbnailer as GNOME runs it: inside bubblewrap with only /usr (read-only), the
# texture and the output folder to be seen, and no home folder. It must make the preview in the
# installed sample palette, where the same call outside the sandbox uses the palette the
# settings name. Exits 77 (skipped) when bubblewrap is not installed.
# Usage: test_thumbnail_sandbox.sh BUILD_DIR
set -uo pipefail
build="$1"
CONVERT_TEST=thumbnail-sandbox
source "$(dirname "${BASH_SOURCE[0]}")/convert_lib.sh"
if [ ! -x /usr/bin/bwrap ]; then
    echo "skipped: bubblewrap is not installed"
    exit 77
fi
# Inside a chroot (as in CI's Debian 13 stage) the kernel gives bubblewrap no user namespace, which
# GNOME's --unshare-all asks for.
if ! bwrap --ro-bind / / --unshare-all true 2>/dev/null; then
    echo "skipped: bubblewrap cannot make GNOME's sandbox here: $(bwrap --ro-bind / / --unshare-all true 2>&1 | head -n 1)"
    exit 77
fi

# The installation, under the default prefix /usr/local, which lies inside the /usr a sandbox sees.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr/local >install.log 2>&1 || fail "install: $(tail -n 3 install.log)"
installed="$work/root/usr/local"
entry="$installed/share/thumbnailers/veltrik.thumbnailer"
exec_line="$(grep '^Exec=' "$entry" | cut -d= -f2-)" || fail "no Exec line in $entry"
# A user's settings naming a palette of 256 greys, in a home folder of their own.
for k in $(seq 0 255); do printf "\\x$(printf %02x "$k")%.0s" 1 2 3; done >GREY.PAL
mkdir -p home/.config/veltrik out texture
printf '[Veltrik]\nPalette Name=%s\n' "$work/GREY.PAL" >home/.config/veltrik/VELTRIK.INI
cp "$installed/share/veltrik/SAMPLE.R8" "texture/my texture.R8"

# The Exec line with GNOME's substitutions: %s the size, %i the input, %o the output, %u its URI.
command_for() {
    local input="$1" output="$2" words=() word
    read -r -a words <<<"$exec_line"
    for word in "${words[@]}"; do
        case "$word" in
        %s) echo 256 ;; %i) echo "$input" ;; %o) echo "$output" ;; %u) echo "file://$input" ;; *) echo "$word" ;;
        esac
    done
}
# GNOME's sandbox: read-only /usr (here with the installation in place of the system's /usr/local),
# the merged-/usr links, /proc and /dev, every namespace unshared, the output folder as /tmp and
# the texture inside it.
sandboxed() {
    timeout 20 bwrap --ro-bind /usr /usr --ro-bind "$installed" /usr/local --ro-bind-try /etc/ld.so.cache /etc/ld.so.cache \
        --symlink usr/lib /lib --symlink usr/lib64 /lib64 --symlink usr/bin /bin --symlink usr/sbin /sbin \
        --proc /proc --dev /dev --chdir / --setenv GIO_USE_VFS local --unshare-all --die-with-parent \
        --bind "$work/out" /tmp --ro-bind "$work/texture/my texture.R8" /tmp/gnome-desktop-file-to-thumbnail.R8 \
        "$@"
}
mapfile -t inside < <(command_for /tmp/gnome-desktop-file-to-thumbnail.R8 /tmp/gnome-desktop-thumbnailer.png)
[ "${inside[0]}" = veltrik-convert ] || fail "the entry runs ${inside[0]}, not veltrik-convert"
HOME="$work/home" PATH=/usr/local/bin:/usr/bin sandboxed "${inside[@]}" 2>err.txt ||
    fail "the sandboxed thumbnailer failed: $(cat err.txt)"
# Outside, as Xfce's tumbler runs it: the installed program with the user's home.
mapfile -t outside < <(command_for "$work/texture/my texture.R8" "$work/outside.png")
HOME="$work/home" PATH="$installed/bin:/usr/bin" timeout 20 "${outside[@]}" || fail "the thumbnailer failed outside the sandbox"

# Pixel (x, y) of a 256-pixel preview is texel (x, 255 - y), in the palette that was used.
preview_in() {
    local picture="$1" palette="$2" xy x y texel
    [ -s "$picture" ] || fail "no preview $picture"
    for xy in "0 0" "255 0" "17 200" "128 3"; do
        read -r x y <<<"$xy"
        texel="$(byte "$work/texture/my texture.R8" $(((255 - y) * 256 + x)))"
        [ "$(pixel_hex "$picture" "$x" "$y")" = "$(palette_hex "$palette" "$texel")" ] || return 1
    done
}
preview_in out/gnome-desktop-thumbnailer.png "$installed/share/veltrik/SAMPLE.PAL" ||
    fail "the sandboxed preview is not in the installed sample palette"
preview_in outside.png GREY.PAL || fail "the preview outside the sandbox is not in the settings' palette"
! preview_in out/gnome-desktop-thumbnailer.png GREY.PAL || fail "the sandbox saw the settings' palette"
step "under GNOME's sandbox the preview is in the installed sample palette; outside it, in the settings' palette"
