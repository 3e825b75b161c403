#!/usr/bin/env bash
# An image viewer (Eye of GNOME) shows a texture through the gdk-pixbuf loader of the build tree:
# the converter's picture of it appears on the screen pixel for pixel.
#   bash test_image_viewer.sh VELTRIK CONVERT LOADER SAMPLE_DIR MIME_XML
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../e2e/lib.sh"
convert="$2" loader="$3" samples="$4" mime_xml="$5"
source "$here/fixture.sh"
set +e  # the e2e helpers report their own failures
command -v eog >/dev/null || e2e_fail "eog is not installed"
plugin_fixture "$convert" "$samples" "$E2E_TMP/plugin"
plugin_texture_type "$mime_xml"
"$GDK_PIXBUF_QUERY_LOADERS" "$loader" >"$E2E_TMP/loaders.cache" ||
    e2e_fail "the loader is not taken by gdk-pixbuf-query-loaders"
export GDK_PIXBUF_MODULE_FILE="$E2E_TMP/loaders.cache" NO_AT_BRIDGE=1 GDK_BACKEND=x11
e2e_start_display
eog --new-instance "$PLUGIN_WORK/GRASS.R8" >"$E2E_TMP/editor.out" 2>"$E2E_TMP/editor.err" &
E2E_EDITOR_PID=$!
e2e_wait_for_window_title 'GRASS\.R8'
shown() {
    import -window root "$E2E_TMP/screen.png" && /usr/bin/python3 "$here/find_picture.py" "$E2E_TMP/screen.png" "$PLUGIN_EXPECTED"
}
e2e_wait_until "eog to show the texture as the converter pictures it" shown
e2e_pass
