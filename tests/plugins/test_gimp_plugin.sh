#!/usr/bin/env bash
# The GIMP plug-in of the build tree, in GIMP's batch mode: a texture opened and saved as PNG
# gives the converter's pixels; that PNG exported as a texture gives the texture back byte for
# byte; a 128 x 128 image is refused with GIMP's error, and nothing is written.
#   bash test_gimp_plugin.sh CONVERT PLUGIN_FOLDER SAMPLE_DIR
# PLUGIN_FOLDER holds the plug-in's own folder, as GIMP's plug-in folder does.
source "$(dirname "$0")/fixture.sh"
plugin_fixture "$1" "$3"
plugins="$2"
console="$(command -v gimp-console-3.0 gimp-console-2.10 gimp-console | head -n 1)"
[ -n "$console" ] || plugin_fail "GIMP is not installed (no gimp-console)"
w="$PLUGIN_WORK"

# GIMP 3 runs batch commands through an interpreter named on the command line; 2.10 has one.
interpreter=()
case "$console" in *-3.0) interpreter=(--batch-interpreter=plug-in-script-fu-eval) ;; esac
gimp_batch() {
    local version
    version="$("$console" --version | grep -o '[0-9]\+\.[0-9]\+' | head -n 1)"
    mkdir -p "$XDG_CONFIG_HOME/GIMP/$version"
    printf '(plug-in-path "${gimp_plug_in_dir}/plug-ins:%s")\n' "$plugins" \
        >"$XDG_CONFIG_HOME/GIMP/$version/gimprc"
    timeout 120 "$console" -i -d -f "${interpreter[@]}" -b "$1" -b '(gimp-quit 0)' </dev/null
}

gimp_batch "
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$w/GRASS.R8\" \"GRASS.R8\")))
       (drawable (car (gimp-image-get-active-drawable image))))
  (file-png-save-defaults RUN-NONINTERACTIVE image drawable \"$w/gimp.png\" \"gimp.png\"))
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$w/expected.png\" \"expected.png\")))
       (drawable (car (gimp-image-get-active-drawable image))))
  (gimp-file-save RUN-NONINTERACTIVE image drawable \"$w/BACK.R8\" \"BACK.R8\"))" >"$w/gimp.log" 2>&1 ||
    { cat "$w/gimp.log" >&2; plugin_fail "GIMP's batch run failed"; }

[ -f "$w/gimp.png" ] || { cat "$w/gimp.log" >&2; plugin_fail "GIMP did not open the texture"; }
# An indexed image: GIMP writes it as a PNG of colour type 3.
colour_type="$(od -An -tu1 -j25 -N1 "$w/gimp.png" | tr -d ' ')"
[ "$colour_type" = 3 ] || plugin_fail "the texture did not open as an indexed image (PNG colour type $colour_type)"
differing="$(compare -metric AE "$w/gimp.png" "$PLUGIN_EXPECTED" null: 2>&1 || true)"
[ "$differing" = 0 ] || plugin_fail "GIMP's picture of the texture differs from the converter's in $differing pixels"
cmp -s "$w/BACK.R8" "$w/GRASS.R8" || plugin_fail "the PNG exported as a texture is not the texture"

gimp_batch "
(let* ((image (car (gimp-image-new 128 128 RGB)))
       (layer (car (gimp-layer-new image 128 128 RGB-IMAGE \"small\" 100 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer image layer 0 0)
  (gimp-file-save RUN-NONINTERACTIVE image layer \"$w/SMALL.R8\" \"SMALL.R8\"))" >"$w/small.log" 2>&1 || true
grep -q "a texture is 256 x 256 pixels, not 128 x 128" "$w/small.log" ||
    { cat "$w/small.log" >&2; plugin_fail "a 128 x 128 image was not refused with GIMP's error"; }
[ ! -e "$w/SMALL.R8" ] || plugin_fail "a refused export left SMALL.R8"
echo "ok: $console opens and exports textures with the plug-in; a 128 x 128 image is refused"
