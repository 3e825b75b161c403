# What the plug-in tests share, sourced: a private home whose settings name a palette of their own
# (the sample palette in reverse order, so that a picture in the sample palette would not pass),
# the sample texture, and the converter's PNG of it in that palette, the pixels every reader must
# give. Sets PLUGIN_WORK and PLUGIN_EXPECTED. With PLUGIN_PALETTE=sample the settings name no
# palette, and the pixels are those of SAMPLE_DIR's sample palette (an installation's: the
# plug-ins must find it beside themselves).
#   plugin_fixture CONVERT SAMPLE_DIR [FOLDER]
# Without FOLDER, PLUGIN_WORK is a new temporary folder removed on exit; with it, FOLDER (made),
# whose caller removes it.

set -euo pipefail

# gdk-pixbuf's cache maker, which is not on the PATH.
export GDK_PIXBUF_QUERY_LOADERS="${GDK_PIXBUF_QUERY_LOADERS:-$(pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0)}"

# A plug-in built with AddressSanitizer: the hosts' own leaks are theirs, not the plug-in's; and a
# module loaded into a host that is not built so needs the sanitizer's runtime loaded first.
# PLUGIN_HOST_ENV is what to run the host with (`env "${PLUGIN_HOST_ENV[@]}" HOST ...`).
#   plugin_sanitizer_in_host PLUGIN_FILE [--module]
PLUGIN_HOST_ENV=()
plugin_sanitizer_in_host() {
    local runtime
    runtime="$(ldd "$1" 2>/dev/null | awk '/libasan/ { print $3; exit }')"
    [ -n "$runtime" ] || return 0
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    [ "${2:-}" = --module ] || return 0
    PLUGIN_HOST_ENV=("LD_PRELOAD=$runtime${LD_PRELOAD:+:$LD_PRELOAD}")
}

plugin_fail() { echo "FAIL [$(basename "$0" .sh)]: $*" >&2; exit 1; }

plugin_fixture() {
    local convert="$1" samples="$2"
    if [ -n "${3:-}" ]; then
        PLUGIN_WORK="$3"
        mkdir -p "$PLUGIN_WORK"
    else
        PLUGIN_WORK="$(mktemp -d "${TMPDIR:-/tmp}/veltrik-plugin.XXXXXX")"
        trap 'rm -rf "$PLUGIN_WORK"' EXIT
    fi
    export HOME="$PLUGIN_WORK/home" XDG_CONFIG_HOME="$PLUGIN_WORK/home/.config"
    export XDG_DATA_HOME="$PLUGIN_WORK/home/.local/share"
    mkdir -p "$XDG_CONFIG_HOME/veltrik" "$XDG_DATA_HOME"
    cp "$samples/SAMPLE.R8" "$PLUGIN_WORK/GRASS.R8"
    /usr/bin/python3 -c '
import sys
colours = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b"".join(colours[i:i + 3] for i in range(765, -1, -3)))
' "$samples/SAMPLE.PAL" "$PLUGIN_WORK/OTHER.PAL"
    local palette="$samples/SAMPLE.PAL"
    if [ "${PLUGIN_PALETTE:-settings}" != sample ]; then
        palette="$PLUGIN_WORK/OTHER.PAL"
        printf '[Veltrik]\nPalette Name=%s\n' "$palette" >"$XDG_CONFIG_HOME/veltrik/VELTRIK.INI"
    fi
    PLUGIN_EXPECTED="$PLUGIN_WORK/expected.png"
    "$convert" --palette "$palette" "$PLUGIN_WORK/GRASS.R8" -o "$PLUGIN_EXPECTED" >/dev/null
}

# The texture type as a desktop knows it, for a test of the build tree (installed, the package's
# own file is in the system's database).
plugin_texture_type() {
    local mime_xml="$1"
    mkdir -p "$XDG_DATA_HOME/mime/packages"
    cp "$mime_xml" "$XDG_DATA_HOME/mime/packages/"
    update-mime-database "$XDG_DATA_HOME/mime"
}
