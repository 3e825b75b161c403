#!/usr/bin/env bash
# The BMPs another program writes, read back exactly: each form the program writes, made here
# from the converter's own PNGs, must give back the texture (--exact), its transparent pixel the
# --transparent index. Exits 77 (skipped) when the program is not installed.
# Usage: test_convert_tools.sh PATH/TO/veltrik-convert SAMPLE_DIR imagemagick|pillow|gimp|netpbm
set -uo pipefail
convert_bin="$1"
sample="$2"
tool="$3"
CONVERT_TEST="convert-$tool"
source "$(dirname "${BASH_SOURCE[0]}")/convert_lib.sh"

case "$tool" in
imagemagick) needed=/usr/bin/convert ;;
pillow) needed=/usr/bin/python3 ;;
gimp) needed=/usr/bin/gimp ;;
netpbm) needed=/usr/bin/ppmtobmp ;;
*) fail "no such program: $tool" ;;
esac
if [ ! -x "$needed" ] || { [ "$tool" = pillow ] && ! /usr/bin/python3 -c 'import PIL' 2>/dev/null; }; then
    echo "skipped: $tool is not installed ($needed, python3-pil)"
    exit 77
fi

# The palette: red and blue of levels that 5 bits hold, green of levels that 5 and 6 bits hold,
# whichever way a program rounds to them and back, so that the 16-bit forms are exact too.
levels5=(0 25 33 58 66 99 107 132 140 165 173 181 206 214 239 247 255)
levels56=(0 239 247 255)
for k in $(seq 0 255); do
    printf "\\x$(printf %02x "${levels5[k % 16]}")\\x$(printf %02x "${levels56[k / 16 % 4]}")\\x$(printf %02x "${levels5[k / 64 * 4 + 1]}")"
done >LEVELS.PAL
# Black at 0, white at 1, for the 1-bit forms.
{ printf '\0\0\0\377\377\377'; head -c 762 /dev/zero; } >BW.PAL
# The sample texture, and its indices mod 16 and mod 2 for the 4 and 1-bit forms.
cp "$sample/SAMPLE.R8" T.R8
sixteen="" two=""
for i in $(seq 16); do sixteen+='\000-\017'; done
for i in $(seq 128); do two+='\000\001'; done
tr '\000-\377' "$sixteen" <T.R8 >T16.R8
tr '\000-\377' "$two" <T.R8 >T2.R8
# With its pixel (9, 9) transparent: texel (9, 246) takes --transparent 7.
cp T.R8 THOLE.R8
printf '\7' | dd of=THOLE.R8 bs=1 seek=$((246 * 256 + 9)) conv=notrunc 2>/dev/null
vc --palette LEVELS.PAL T.R8 -o T.png && vc --palette LEVELS.PAL T16.R8 -o T16.png &&
    vc --palette BW.PAL T2.R8 -o T2.png || fail "the textures did not become PNGs"

# "header size, bits a pixel, compression" of a BMP.
form() { echo "$(od -An -tu4 -j14 -N4 "$1" | xargs) $(od -An -tu2 -j28 -N2 "$1" | xargs) $(od -An -tu4 -j30 -N4 "$1" | xargs)"; }
os2_form() { echo "12 $(od -An -tu2 -j24 -N2 "$1" | xargs)"; }
checked=0
# read_back FILE FORM TEXTURE [PALETTE]: FILE is of FORM and reads back as TEXTURE.
read_back() {
    local file="$1" expected="$2" texture="$3" palette="${4:-LEVELS.PAL}" got
    [ -s "$file" ] || fail "$tool wrote no $file"
    got="$(form "$file")"
    [ "${got%% *}" = 12 ] && got="$(os2_form "$file")"
    [ "$got" = "$expected" ] || fail "$file is of the form \"$got\" (header, bits, compression), not \"$expected\""
    vc --exact --transparent 7 --palette "$palette" "$file" -o "$file.R8" 2>err.txt ||
        fail "$file ($expected) was refused: $(cat err.txt)"
    cmp -s "$file.R8" "$texture" || fail "$file ($expected) does not read back as $texture"
    if [ "$texture" = THOLE.R8 ]; then
        vc --palette "$palette" "$file" -o "$file.none.R8" 2>err.txt && fail "$file: a transparent pixel without --transparent"
        grep -q "1 transparent pixels" err.txt || fail "$file without --transparent: $(cat err.txt)"
    fi
    checked=$((checked + 1))
}

case "$tool" in
imagemagick)
    im() { /usr/bin/convert "$@" 2>/dev/null || fail "convert $* failed"; }
    im T2.png -compress None -type Bilevel BMP3:im1.bmp && read_back im1.bmp "40 1 0" T2.R8 BW.PAL
    im T16.png -compress None -colors 16 BMP3:im4.bmp && read_back im4.bmp "40 4 0" T16.R8
    im T.png -compress None BMP3:im8.bmp && read_back im8.bmp "40 8 0" T.R8
    im T.png -compress RLE BMP3:imrle8.bmp && read_back imrle8.bmp "40 8 1" T.R8
    im T.png -type TrueColor -define bmp:subtype=RGB565 BMP:im565.bmp && read_back im565.bmp "124 16 3" T.R8
    im T.png -type TrueColor -define bmp:subtype=RGB555 BMP:im555.bmp && read_back im555.bmp "124 16 3" T.R8
    im T.png -alpha on -fill none -draw 'color 9,9 point' -define bmp:subtype=ARGB1555 BMP:im1555.bmp &&
        read_back im1555.bmp "124 16 3" THOLE.R8
    im T.png -type TrueColor BMP3:im24.bmp && read_back im24.bmp "40 24 0" T.R8
    im T.png -alpha on -fill none -draw 'color 9,9 point' -define bmp3:alpha=true BMP3:im32.bmp &&
        read_back im32.bmp "40 32 0" THOLE.R8
    im T.png -alpha on -fill none -draw 'color 9,9 point' BMP:im32a.bmp && read_back im32a.bmp "124 32 3" THOLE.R8
    im T.png -compress None BMP2:imos2.bmp && read_back imos2.bmp "12 8" T.R8
    # Its 16-bit BMP3 says bit fields but holds no masks: refused with the reason.
    im T.png -type TrueColor -define bmp:subtype=RGB555 BMP3:im555v3.bmp
    vc --palette LEVELS.PAL im555v3.bmp -o im555v3.R8 2>err.txt && fail "bit fields without masks were read"
    grep -q "damaged BMP: bit fields without their masks (its pixels begin at byte 54)" err.txt ||
        fail "bit fields without masks: $(cat err.txt)"
    ;;
pillow)
    /usr/bin/python3 - <<'PYTHON' || fail "Pillow could not write its BMPs"
from PIL import Image
Image.open("T2.png").convert("1", dither=Image.Dither.NONE).save("pil1.bmp")
Image.open("T.png").save("pil8.bmp")
Image.open("T.png").convert("RGB").save("pil24.bmp")
hole = Image.open("T.png").convert("RGBA")
hole.putpixel((9, 9), (0, 0, 0, 0))
hole.save("pil32.bmp")
PYTHON
    read_back pil1.bmp "40 1 0" T2.R8 BW.PAL
    read_back pil8.bmp "40 8 0" T.R8
    read_back pil24.bmp "40 24 0" T.R8
    read_back pil32.bmp "40 32 0" THOLE.R8
    ;;
gimp)
    # One GIMP for every file (it takes seconds to start), with a home of its own.
    mkdir home
    script='(let* ((save (lambda (in out rle format prepare)
                    (let* ((image (car (file-png-load 1 in in)))
                           (drawable (car (gimp-image-get-active-layer image))))
                      (prepare image drawable)
                      (file-bmp-save2 1 image drawable out out rle 0 format))))
           (keep (lambda (image drawable) #t))
           (sixteen (lambda (image drawable)
                      (gimp-image-convert-rgb image)
                      (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 16 FALSE TRUE "")))
           (rgb (lambda (image drawable) (gimp-image-convert-rgb image)))
           (hole (lambda (image drawable)
                   (gimp-image-convert-rgb image)
                   (gimp-layer-add-alpha drawable)
                   (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 9 9 1 1)
                   (gimp-drawable-edit-clear drawable))))
      (save "T16.png" "g4.bmp" 0 3 sixteen) (save "T16.png" "grle4.bmp" 1 3 sixteen)
      (save "T.png" "g8.bmp" 0 3 keep) (save "T.png" "grle8.bmp" 1 3 keep)
      (save "T.png" "g565.bmp" 0 0 rgb) (save "T.png" "g555.bmp" 0 2 rgb) (save "T.png" "g1555.bmp" 0 1 hole)
      (save "T.png" "g24.bmp" 0 3 rgb) (save "T.png" "g8888.bmp" 0 4 hole) (save "T.png" "gx888.bmp" 0 5 rgb))'
    # GIMP 3 (Debian 13) runs the same steps in its Python batch mode.
    python='
from gi.repository import Gio
formats = ["rgb-565", "rgba-5551", "rgb-555", "rgb-888", "rgba-8888", "rgbx-8888"]
def keep(image, layer): pass
def sixteen(image, layer):
    image.convert_rgb()
    image.convert_indexed(Gimp.ConvertDitherType.NONE, Gimp.ConvertPaletteType.GENERATE, 16, False, True, "")
def rgb(image, layer): image.convert_rgb()
def hole(image, layer):
    image.convert_rgb()
    layer.add_alpha()
    image.select_rectangle(Gimp.ChannelOps.REPLACE, 9, 9, 1, 1)
    layer.edit_clear()
def save(source, out, rle, format, prepare):
    image = Gimp.file_load(Gimp.RunMode.NONINTERACTIVE, Gio.File.new_for_path(source))
    prepare(image, image.get_layers()[0])
    procedure = Gimp.get_pdb().lookup_procedure("file-bmp-export")
    config = procedure.create_config()
    config.set_property("run-mode", Gimp.RunMode.NONINTERACTIVE)
    config.set_property("image", image)
    config.set_property("file", Gio.File.new_for_path(out))
    config.set_property("use-rle", bool(rle))
    config.set_property("rgb-format", formats[format])
    if procedure.run(config).index(0) != Gimp.PDBStatusType.SUCCESS:
        raise RuntimeError(out + ": " + Gimp.get_pdb().get_last_error())
save("T16.png", "g4.bmp", 0, 3, sixteen); save("T16.png", "grle4.bmp", 1, 3, sixteen)
save("T.png", "g8.bmp", 0, 3, keep); save("T.png", "grle8.bmp", 1, 3, keep)
save("T.png", "g565.bmp", 0, 0, rgb); save("T.png", "g555.bmp", 0, 2, rgb); save("T.png", "g1555.bmp", 0, 1, hole)
save("T.png", "g24.bmp", 0, 3, rgb); save("T.png", "g8888.bmp", 0, 4, hole); save("T.png", "gx888.bmp", 0, 5, rgb)'
    # The console build, which needs no display (GIMP 3's main one asks for one even with -i).
    gimp="$(command -v gimp-console-3.0 gimp-console-2.10 gimp-console /usr/bin/gimp | head -n 1)"
    if "$gimp" --version | grep -q 'version 2\.'; then
        batch=(-b "$script" -b '(gimp-quit 0)')
    else
        batch=(--quit --batch-interpreter=python-fu-eval -b "$python")
    fi
    HOME="$work/home" timeout 300 "$gimp" -i -n --no-fonts --no-data "${batch[@]}" </dev/null \
        >gimp.log 2>&1 || fail "GIMP failed: $(tail -n 5 gimp.log)"
    read_back g4.bmp "124 4 0" T16.R8
    read_back grle4.bmp "124 4 2" T16.R8
    read_back g8.bmp "124 8 0" T.R8
    read_back grle8.bmp "124 8 1" T.R8
    read_back g565.bmp "124 16 3" T.R8
    read_back g555.bmp "124 16 3" T.R8
    read_back g1555.bmp "124 16 3" THOLE.R8
    read_back g24.bmp "124 24 0" T.R8
    read_back g8888.bmp "124 32 3" THOLE.R8
    read_back gx888.bmp "124 32 3" T.R8
    ;;
netpbm)
    pnm() { /usr/bin/pngtopnm "$1" | /usr/bin/ppmtobmp "${@:3}" >"$2" 2>/dev/null || fail "ppmtobmp ${*:3} failed"; }
    pnm T2.png nb1.bmp -bpp 1 && read_back nb1.bmp "40 1 0" T2.R8 BW.PAL
    pnm T16.png nb4.bmp -bpp 4 && read_back nb4.bmp "40 4 0" T16.R8
    pnm T.png nb8.bmp -bpp 8 && read_back nb8.bmp "40 8 0" T.R8
    pnm T.png nb24.bmp -bpp 24 && read_back nb24.bmp "40 24 0" T.R8
    pnm T16.png nbos4.bmp -os2 -bpp 4 && read_back nbos4.bmp "12 4" T16.R8
    pnm T.png nbos8.bmp -os2 -bpp 8 && read_back nbos8.bmp "12 8" T.R8
    pnm T.png nbos24.bmp -os2 -bpp 24 && read_back nbos24.bmp "12 24" T.R8
    ;;
esac
step "$checked BMP forms that $tool writes read back exactly"
