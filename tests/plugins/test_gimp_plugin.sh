#!/usr/bin/env bash
# The GIMP plug-in of the build tree, in GIMP's batch mode: a texture opened and saved as PNG
# gives the converter's pixels; that PNG exported as a texture gives the texture back byte for
# byte; a 128 x 128 image is refused with GIMP's error, and nothing is written.
#   bash test_gimp_plugin.sh CONVERT PLUGIN_FOLDER SAMPLE_DIR
# PLUGIN_FOLDER holds the plug-in's own folder, as GIMP's plug-in folder does; "" for GIMP's own,
# where it is installed.
source "$(dirname "$0")/fixture.sh"
plugin_fixture "$1" "$3"
plugins="$2"
console="$(command -v gimp-console-3.0 gimp-console-2.10 gimp-console | head -n 1)"
[ -n "$console" ] || plugin_fail "GIMP is not installed (no gimp-console)"
w="$PLUGIN_WORK"
[ -z "$plugins" ] || plugin_sanitizer_in_host "$plugins/file-veltrik-r8/file-veltrik-r8"

version="$("$console" --version | grep -o '[0-9]\+\.[0-9]\+' | head -n 1)"
if [ -n "$plugins" ]; then
    mkdir -p "$XDG_CONFIG_HOME/GIMP/$version"
    printf '(plug-in-path "${gimp_plug_in_dir}/plug-ins:%s")\n' "$plugins" >"$XDG_CONFIG_HOME/GIMP/$version/gimprc"
fi

# gimp_batch ROUND_TRIP|SMALL: opens the texture and saves it as gimp.png, then opens the converter's
# PNG and exports it as BACK.R8, and its PNG in the sample palette as OWN.R8 with the option that
# writes the colour map beside it; or exports a new 128 x 128 image as SMALL.R8. GIMP 3 runs
# Python, GIMP 2.10 Script-Fu, as each has it in batch mode.
gimp_batch() {
    local commands
    if [ "$version" = 2.10 ]; then
        case "$1" in
        ROUND_TRIP) commands="
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$w/GRASS.R8\" \"GRASS.R8\")))
       (drawable (car (gimp-image-get-active-drawable image))))
  (file-png-save-defaults RUN-NONINTERACTIVE image drawable \"$w/gimp.png\" \"gimp.png\"))
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$w/expected.png\" \"expected.png\")))
       (drawable (car (gimp-image-get-active-drawable image))))
  (gimp-file-save RUN-NONINTERACTIVE image drawable \"$w/BACK.R8\" \"BACK.R8\"))
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$w/sample.png\" \"sample.png\")))
       (drawable (car (gimp-image-get-active-drawable image))))
  (file-veltrik-r8-save RUN-NONINTERACTIVE image drawable \"$w/OWN.R8\" \"OWN.R8\" 1))" ;;
        SMALL) commands="
(let* ((image (car (gimp-image-new 128 128 RGB)))
       (layer (car (gimp-layer-new image 128 128 RGB-IMAGE \"small\" 100 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer image layer 0 0)
  (gimp-file-save RUN-NONINTERACTIVE image layer \"$w/SMALL.R8\" \"SMALL.R8\"))" ;;
        esac
        timeout 120 "$console" -i -d -f -b "$commands" -b '(gimp-quit 0)' </dev/null
        return
    fi
    case "$1" in
    ROUND_TRIP) commands="
from gi.repository import Gio
def save(image, path):
    if not Gimp.file_save(Gimp.RunMode.NONINTERACTIVE, image, Gio.File.new_for_path(path), None):
        raise RuntimeError(Gimp.get_pdb().get_last_error())
save(Gimp.file_load(Gimp.RunMode.NONINTERACTIVE, Gio.File.new_for_path('$w/GRASS.R8')), '$w/gimp.png')
save(Gimp.file_load(Gimp.RunMode.NONINTERACTIVE, Gio.File.new_for_path('$w/expected.png')), '$w/BACK.R8')
procedure = Gimp.get_pdb().lookup_procedure('file-veltrik-r8-export')
config = procedure.create_config()
config.set_property('run-mode', Gimp.RunMode.NONINTERACTIVE)
config.set_property('image', Gimp.file_load(Gimp.RunMode.NONINTERACTIVE, Gio.File.new_for_path('$w/sample.png')))
config.set_property('file', Gio.File.new_for_path('$w/OWN.R8'))
config.set_property('palette-beside', True)
if procedure.run(config).index(0) != Gimp.PDBStatusType.SUCCESS:
    raise RuntimeError(Gimp.get_pdb().get_last_error())" ;;
    SMALL) commands="
from gi.repository import Gio
image = Gimp.Image.new(128, 128, Gimp.ImageBaseType.RGB)
image.insert_layer(Gimp.Layer.new(image, 'small', 128, 128, Gimp.ImageType.RGB_IMAGE, 100, Gimp.LayerMode.NORMAL), None, 0)
if not Gimp.file_save(Gimp.RunMode.NONINTERACTIVE, image, Gio.File.new_for_path('$w/SMALL.R8'), None):
    print(Gimp.get_pdb().get_last_error())" ;;
    esac
    timeout 120 "$console" -i -d -f --quit --batch-interpreter=python-fu-eval -b "$commands" </dev/null
}

# The texture in the sample palette, not (but with PLUGIN_PALETTE=sample) the one the settings name.
"$1" --palette "$3/SAMPLE.PAL" "$w/GRASS.R8" -o "$w/sample.png" >/dev/null
gimp_batch ROUND_TRIP >"$w/gimp.log" 2>&1 || { cat "$w/gimp.log" >&2; plugin_fail "GIMP's batch run failed"; }

[ -f "$w/gimp.png" ] || { cat "$w/gimp.log" >&2; plugin_fail "GIMP did not open the texture"; }
# An indexed image: GIMP writes it as a PNG of colour type 3.
colour_type="$(od -An -tu1 -j25 -N1 "$w/gimp.png" | tr -d ' ')"
[ "$colour_type" = 3 ] || plugin_fail "the texture did not open as an indexed image (PNG colour type $colour_type)"
differing="$(compare -metric AE "$w/gimp.png" "$PLUGIN_EXPECTED" null: 2>&1 || true)"
[ "$differing" = 0 ] || plugin_fail "GIMP's picture of the texture differs from the converter's in $differing pixels"
cmp -s "$w/BACK.R8" "$w/GRASS.R8" || plugin_fail "the PNG exported as a texture is not the texture"
# With the colour map beside it: the indices as they stood, whatever palette the settings name,
# and that map as the texture's palette.
cmp -s "$w/OWN.R8" "$w/GRASS.R8" || plugin_fail "with its colour map beside it, the export did not keep the indices"
cmp -s "$w/OWN.PAL" "$3/SAMPLE.PAL" || plugin_fail "OWN.PAL beside the export is not the image's colour map"

gimp_batch SMALL >"$w/small.log" 2>&1 || true
grep -q "a texture is 256 x 256 pixels, not 128 x 128" "$w/small.log" ||
    { cat "$w/small.log" >&2; plugin_fail "a 128 x 128 image was not refused with GIMP's error"; }
[ ! -e "$w/SMALL.R8" ] || plugin_fail "a refused export left SMALL.R8"
echo "ok: $console opens and exports textures with the plug-in, its colour map beside it on request; a 128 x 128 image is refused"
