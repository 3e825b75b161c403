#!/usr/bin/env bash
# veltrik-convert from the command line, its files checked by ImageMagick and pngcheck, and the
# thumbnailer run as a file manager runs it, from an installation layout of its own.
# Usage: test_convert_cli.sh PATH/TO/veltrik-convert SAMPLE_DIR
set -uo pipefail
convert_bin="$1"
sample="$2"
CONVERT_TEST=convert-cli
source "$(dirname "${BASH_SOURCE[0]}")/convert_lib.sh"

# Runs veltrik-convert, expecting exit status $1, a message $2 (a grep pattern) on stderr and no file $3.
refused() {
    local status="$1" message="$2" output="$3"
    shift 3
    vc "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$status" ] || fail "veltrik-convert $* exited $got, not $status: $(cat err.txt)"
    grep -q -- "$message" err.txt || fail "veltrik-convert $* said \"$(cat err.txt)\", not \"$message\""
    [ "$(wc -l <err.txt)" -le 2 ] || fail "veltrik-convert $* said more than a line: $(cat err.txt)"
    [ ! -e "$output" ] || fail "veltrik-convert $* left $output behind"
}
no_temporaries() { [ -z "$(find "${1:-.}" -name '.*.*' -type f)" ] || fail "temporaries left: $(find "${1:-.}" -name '.*.*')"; }

# A palette of 256 greys, index k = (k, k, k): every colour distinct.
for k in $(seq 0 255); do printf "\\x$(printf %02x "$k")%.0s" 1 2 3; done >GREY.PAL
[ "$(stat -c %s GREY.PAL)" = 768 ] || fail "the grey palette is not 768 bytes"
cp "$sample/SAMPLE.R8" "$sample/SAMPLE.PAL" .

# --- Texture to picture, seen by ImageMagick and pngcheck ------------------------------------------
vc --palette SAMPLE.PAL SAMPLE.R8 -o SAMPLE.png || fail "R8 to PNG failed"
vc --palette SAMPLE.PAL SAMPLE.R8 -o SAMPLE.bmp || fail "R8 to BMP failed"
pngcheck -q SAMPLE.png >/dev/null || fail "pngcheck: $(pngcheck SAMPLE.png)"
pngcheck -v SAMPLE.png | grep -q "8 x 8 bit palette\|256 x 256 image, 8-bit palette" || fail "pngcheck sees no 8-bit palette image: $(pngcheck -v SAMPLE.png | head -n 3)"
grep -q "PLTE.*256 palette entries\|256 palette entries" <(pngcheck -v SAMPLE.png) || fail "the PLTE has not 256 entries"
for picture in SAMPLE.png SAMPLE.bmp; do
    info="$(identify -verbose "$picture")"
    grep -q "Geometry: 256x256+0+0" <<<"$info" || fail "$picture is not 256 x 256 for ImageMagick"
    grep -q "Type: Palette" <<<"$info" || fail "$picture is no palette picture for ImageMagick"
    grep -q "Colormap entries: 256" <<<"$info" || fail "$picture has no 256-entry colour map for ImageMagick"
    # Picture pixel (x, y) from the top is texel (x, 255 - y).
    for xy in "0 0" "255 0" "0 255" "255 255" "17 200" "128 3"; do
        read -r x y <<<"$xy"
        texel="$(byte SAMPLE.R8 $(((255 - y) * 256 + x)))"
        [ "$(pixel_hex "$picture" "$x" "$y")" = "$(palette_hex SAMPLE.PAL "$texel")" ] ||
            fail "$picture pixel ($x, $y) is $(pixel_hex "$picture" "$x" "$y"), not the colour $(palette_hex SAMPLE.PAL "$texel") of texel $texel"
    done
done
step "R8 to PNG and BMP: 256 x 256 palette pictures, pixels the texels' colours"
# Compressed by default, within a tenth of ImageMagick's size for the same picture; stored on request.
head -c 768 SAMPLE.PAL >strip.rgb
/usr/bin/convert -size 256x1 -depth 8 rgb:strip.rgb STRIP.png
/usr/bin/convert -size 256x256 -depth 8 gray:SAMPLE.R8 -flip STRIP.png -clut IM.png
[ "$(stat -c %s SAMPLE.png)" -le $(($(stat -c %s IM.png) * 11 / 10)) ] ||
    fail "the PNG is $(stat -c %s SAMPLE.png) bytes, ImageMagick's $(stat -c %s IM.png)"
vc --uncompressed --palette SAMPLE.PAL SAMPLE.R8 -o STORED.png || fail "R8 to a stored PNG failed"
pngcheck -q STORED.png >/dev/null || fail "pngcheck: $(pngcheck STORED.png)"
[ "$(stat -c %s STORED.png)" -gt 65536 ] || fail "--uncompressed wrote $(stat -c %s STORED.png) bytes"
[ "$(pixel_hex STORED.png 17 200)" = "$(pixel_hex SAMPLE.png 17 200)" ] || fail "the stored PNG shows another picture"
step "PNGs compressed ($(stat -c %s SAMPLE.png) bytes, ImageMagick's $(stat -c %s IM.png)), or stored with --uncompressed"

# --- Round trips, and pictures made by ImageMagick in every colour type ------------------------------
vc --palette SAMPLE.PAL SAMPLE.png -o BACK1.R8 && cmp -s BACK1.R8 SAMPLE.R8 || fail "R8 -> PNG -> R8 differs"
vc --palette SAMPLE.PAL SAMPLE.bmp -o BACK2.R8 && cmp -s BACK2.R8 SAMPLE.R8 || fail "R8 -> BMP -> R8 differs"
vc --palette GREY.PAL SAMPLE.R8 -o GREY.png || fail "R8 to PNG in greys failed"
/usr/bin/convert GREY.png PNG24:rgb.png
/usr/bin/convert GREY.png -depth 16 PNG48:rgb16.png
/usr/bin/convert GREY.png -alpha on PNG32:rgba.png
/usr/bin/convert GREY.png -colorspace Gray -define png:color-type=0 gray.png
/usr/bin/convert GREY.png -interlace PNG PNG24:interlaced.png
/usr/bin/convert GREY.png -type TrueColor BMP3:rgb.bmp
/usr/bin/convert GREY.png -compress RLE BMP3:rle8.bmp
identify -verbose rle8.bmp | grep -q "Compression: RLE" || fail "ImageMagick made no RLE8 BMP"
for picture in rgb.png rgb16.png rgba.png gray.png interlaced.png rgb.bmp rle8.bmp; do
    vc --exact --palette GREY.PAL "$picture" -o "$picture.R8" || fail "$picture did not convert exactly"
    cmp -s "$picture.R8" SAMPLE.R8 || fail "$picture does not give back the texture"
done
step "round trips through PNG and BMP; truecolour, 16-bit, RGBA, grey, interlaced, 24-bit BMP and RLE8 pictures exact"

# --- Errors: a line naming the file and what is wrong, and no output -----------------------------------
head -c 65535 SAMPLE.R8 >SHORT.R8
head -c 767 SAMPLE.PAL >SHORT.PAL
head -c 3000 SAMPLE.png >CUT.png
/usr/bin/convert -size 300x200 xc:black WIDE.png
/usr/bin/convert -size 256x256 xc:'#808080' -fill '#010203' -draw 'point 5,2' PNG24:OFF.png
/usr/bin/convert -size 256x256 xc:'#808080' -alpha on -fill none -draw 'color 9,9 point' PNG32:HOLE.png
refused 1 "SHORT.R8: wrong length for a texture (65535 bytes, not 65536)" SHORT.png --palette SAMPLE.PAL SHORT.R8 -o SHORT.png
refused 1 "SHORT.PAL: palette file too short (767 bytes, needs 768)" X.png --palette SHORT.PAL SAMPLE.R8 -o X.png
refused 1 "CUT.png: damaged PNG" CUT.R8 --palette SAMPLE.PAL CUT.png -o CUT.R8
refused 1 "WIDE.png: picture is 300 x 200, not 256 x 256" WIDE.R8 --palette SAMPLE.PAL WIDE.png -o WIDE.R8
refused 1 "OFF.png: colour #010203 of pixel (5, 2) is not in the palette" OFF.R8 --exact --palette GREY.PAL OFF.png -o OFF.R8
refused 1 "HOLE.png: 1 transparent pixels" HOLE.R8 --palette GREY.PAL HOLE.png -o HOLE.R8
refused 1 "SAMPLE.png: textures and pictures need --palette FILE" X.R8 SAMPLE.png -o X.R8
refused 2 "unknown option --bogus" X.R8 --bogus SAMPLE.png -o X.R8
refused 2 "--dither needs none, ordered or floyd-steinberg" X.R8 --dither spiral SAMPLE.png -o X.R8
refused 2 "-j needs a number of files from 1 to 256" X.png -j 0 --palette SAMPLE.PAL SAMPLE.R8 -o X.png
vc --palette GREY.PAL --transparent 7 HOLE.png -o HOLE.R8 || fail "--transparent 7 did not convert"
[ "$(byte HOLE.R8 $(((255 - 9) * 256 + 9)))" = 7 ] && [ "$(byte HOLE.R8 0)" = 128 ] || fail "--transparent did not give index 7"
# Past a file size limit (prlimit, as a user's shell would set one) no output and no temporary remain.
prlimit --fsize=30000 "$convert_bin" --palette SAMPLE.PAL SAMPLE.R8 -o LIMITED.bmp 2>err.txt &&
    fail "a write past the file size limit succeeded"
grep -q "LIMITED.bmp: could not be written" err.txt || fail "past the file size limit: $(cat err.txt)"
[ ! -e LIMITED.bmp ] || fail "a write past the file size limit left LIMITED.bmp"
no_temporaries
step "every refusal names its file and reason, with no output left"

# --- Existing outputs: kept without --force, replaced safely with it -----------------------------------
cp SHORT.R8 KEPT.R8
refused 1 "KEPT.R8: exists already (--force replaces it)" NONE --palette SAMPLE.PAL SAMPLE.png -o KEPT.R8
cmp -s KEPT.R8 SHORT.R8 || fail "an existing output was changed without --force"
vc --force --palette SAMPLE.PAL SAMPLE.png -o KEPT.R8 && cmp -s KEPT.R8 SAMPLE.R8 || fail "--force did not replace the output"
no_temporaries
step "an existing output is replaced only with --force"

# --- Many files: one of three fails, the others convert --------------------------------------------
mkdir out
vc --palette SAMPLE.PAL --output-dir out SAMPLE.R8 SHORT.R8 GREY.png >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] || fail "a batch with a bad file exited $status"
[ "$(ls out | LC_ALL=C sort | xargs)" = "GREY.R8 SAMPLE.png" ] || fail "the batch wrote $(ls out | xargs)"
grep -qx "SAMPLE.R8 -> out/SAMPLE.png" out.txt && grep -qx "GREY.png -> out/GREY.R8" out.txt ||
    fail "the batch did not name each converted file: $(cat out.txt)"
grep -q "SHORT.R8: wrong length" err.txt && grep -q "1 of 3 files failed: SHORT.R8" err.txt ||
    fail "the batch did not name its failure: $(cat err.txt)"
cmp -s out/SAMPLE.png SAMPLE.png || fail "the batch's PNG differs from the single conversion's"
step "a batch of three with one bad file converts the other two and exits 1"

# Many files at once give what one at a time gives: the same files, lines and order.
mkdir -p many
for i in $(seq -w 1 40); do head -c 65536 /dev/urandom >"many/T$i.R8"; done
head -c 100 /dev/urandom >many/T20.R8
for jobs in 1 8; do
    mkdir pictures
    vc -j "$jobs" --palette SAMPLE.PAL --output-dir pictures many/T*.R8 >"many$jobs.txt" 2>"many$jobs.err"
    echo "$?" >>"many$jobs.txt"
    mv pictures "many$jobs"
done
diff many1.txt many8.txt >/dev/null || fail "the lines of -j 8 differ from -j 1: $(diff many1.txt many8.txt)"
diff many1.err many8.err >/dev/null || fail "the errors of -j 8 differ from -j 1: $(diff many1.err many8.err)"
diff -r many1 many8 >/dev/null || fail "the files of -j 8 differ from -j 1"
[ "$(tail -n 1 many8.txt)" = 1 ] && [ "$(ls many8 | wc -l)" = 39 ] || fail "-j 8 did not convert the 39 good textures"
[ "$(head -n 1 many8.txt)" = "many/T01.R8 -> pictures/T01.png" ] || fail "-j 8 did not report in input order"
grep -q "T20.R8: wrong length" many8.err || fail "-j 8 did not name the failure: $(cat many8.err)"
no_temporaries many8
step "many files at once give the files, lines and order of one at a time"

# --- A batch is planned before anything is written --------------------------------------------------
# Runs a batch expected to be refused with status 2 before any work: every line of $1 (grep
# patterns, one a line) said, and nothing in the output folder $2.
refused_batch() {
    local expected="$1" folder="$2"
    shift 2
    vc "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" = 2 ] || fail "veltrik-convert $* exited $got, not 2: $(cat err.txt)"
    while read -r line; do
        grep -q -- "$line" err.txt || fail "veltrik-convert $* said \"$(cat err.txt)\", not \"$line\""
    done <<<"$expected"
    [ ! -s out.txt ] || fail "veltrik-convert $* reported conversions: $(cat out.txt)"
    [ -z "$(ls -A "$folder" 2>/dev/null)" ] || fail "veltrik-convert $* wrote $(ls -A "$folder" | xargs)"
}
mkdir -p a b planned
cp SAMPLE.R8 a/GRASS.R8 && cp SAMPLE.R8 b/GRASS.R8 && cp SAMPLE.png GRASS.png && cp SAMPLE.bmp GRASS.bmp
refused_batch "a/GRASS.R8 and b/GRASS.R8 would both be written to planned/GRASS.png
nothing was converted" planned --force --palette SAMPLE.PAL --output-dir planned SAMPLE.R8 a/GRASS.R8 b/GRASS.R8
refused_batch "GRASS.png and GRASS.bmp would both be written to planned/GRASS.R8" planned \
    --palette SAMPLE.PAL --output-dir planned GRASS.png GRASS.bmp
# The same folder by two names is one folder.
refused_batch "a/GRASS.R8 and planned/../b/GRASS.R8 would both be written to ./planned/GRASS.png" planned \
    --palette SAMPLE.PAL --output-dir ./planned a/GRASS.R8 planned/../b/GRASS.R8
# An output over another input of the batch: which one is read first would decide the result.
cp SAMPLE.png BEFORE.png
refused_batch "SAMPLE.R8 would be written over SAMPLE.png, another input
SAMPLE.png would be written over SAMPLE.R8, another input" planned --force --palette SAMPLE.PAL \
    --output-dir . SAMPLE.R8 SAMPLE.png
cmp -s SAMPLE.png BEFORE.png || fail "an input of the batch was written over"
# A missing or unwritable output folder: one line before any work, however many inputs.
inputs=()
for i in $(seq 300); do inputs+=(SAMPLE.R8); done
for folder in missing SAMPLE.R8; do
    vc --palette SAMPLE.PAL --output-dir "$folder" "${inputs[@]}" >out.txt 2>err.txt
    status=$?
    [ "$status" = 2 ] && [ "$(wc -l <err.txt)" = 1 ] || fail "--output-dir $folder: status $status, said $(head -c 300 err.txt)"
done
grep -qx "veltrik-convert: SAMPLE.R8: the output folder is not a folder" err.txt || fail "a file as the output folder: $(cat err.txt)"
mkdir locked && chmod 555 locked && chmod 755 "$work"
if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$convert_bin" --palette SAMPLE.PAL --output-dir locked SAMPLE.R8 2>err.txt
    status=$?
    [ "$status" = 2 ] && grep -qx "veltrik-convert: locked: the output folder cannot be written (Permission denied)" err.txt ||
        fail "an unwritable output folder: status $status, said $(cat err.txt)"
fi
step "a batch that would write one output twice, or over an input, or into no folder, is refused before any work"

# --- Palettes both ways ------------------------------------------------------------------------------
vc SAMPLE.PAL -o SAMPLE.gpl && vc SAMPLE.PAL --to jasc -o JASC.pal && vc SAMPLE.PAL -o SAMPLE.act &&
    vc SAMPLE.PAL -o GRID.png || fail "a palette conversion failed"
head -n 1 SAMPLE.gpl | grep -qx "GIMP Palette" || fail "the GIMP palette has no GIMP header"
[ "$(head -n 1 JASC.pal)" = $'JASC-PAL\r' ] || fail "the JASC-PAL palette has no JASC header"
[ "$(stat -c %s SAMPLE.act)" = 768 ] || fail "the colour table is not 768 bytes"
[ "$(identify -format '%wx%h' GRID.png)" = 16x16 ] || fail "the grid PNG is not 16 x 16"
pngcheck -q GRID.png >/dev/null || fail "pngcheck: $(pngcheck GRID.png)"
[ "$(pixel_hex GRID.png 3 1)" = "$(palette_hex SAMPLE.PAL 19)" ] || fail "grid cell (3, 1) is not palette index 19"
head -c 768 SAMPLE.PAL >SAMPLE768.PAL
for palette in SAMPLE.gpl JASC.pal SAMPLE.act GRID.png; do
    vc "$palette" --to pal -o "$palette.PAL" && cmp -s "$palette.PAL" SAMPLE768.PAL || fail "$palette does not read back as the palette"
done
step "palettes to and from GIMP, JASC-PAL, ACT and a grid PNG"

# --- The thumbnailer, as a file manager runs it, from an installation of its own ------------------------
mkdir -p inst/bin inst/share/veltrik home thumbs "my textures"
cp "$convert_bin" inst/bin/ && cp SAMPLE.PAL inst/share/veltrik/
cp SAMPLE.R8 "my textures/grüne Wiese.R8"
thumb() { timeout 10 env -u XDG_CONFIG_HOME HOME="$work/home" "$work/inst/bin/veltrik-convert" --thumbnail "$@"; }
# Thumbnail $1 of $2 pixels shows texel (x * 256 / side, 255 - y * 256 / side) in palette $3.
check_thumbnail() {
    local picture="$1" side="$2" palette="$3"
    pngcheck -q "$picture" >/dev/null || fail "pngcheck: $(pngcheck "$picture")"
    [ "$(identify -format '%wx%h' "$picture")" = "${side}x$side" ] || fail "$picture is $(identify -format '%wx%h' "$picture"), not $side x $side"
    for xy in "0 0" "$((side - 1)) 0" "0 $((side - 1))" "$((side / 3)) $((side / 5))"; do
        read -r x y <<<"$xy"
        texel="$(byte SAMPLE.R8 $(((255 - y * 256 / side) * 256 + x * 256 / side)))"
        [ "$(pixel_hex "$picture" "$x" "$y")" = "$(palette_hex "$palette" "$texel")" ] ||
            fail "$picture pixel ($x, $y) is not the colour of texel $texel in $palette"
    done
}
uri="file://$work/my%20textures/gr%C3%BCne%20Wiese.R8"
thumb 128 "$uri" thumbs/128.png || fail "the thumbnailer failed at 128 without settings"
check_thumbnail thumbs/128.png 128 SAMPLE.PAL
thumb 256 "$work/my textures/grüne Wiese.R8" thumbs/256.png || fail "the thumbnailer failed at 256 with a path"
check_thumbnail thumbs/256.png 256 SAMPLE.PAL
[ -z "$(find home -mindepth 1)" ] || fail "the thumbnailer wrote into the home folder: $(find home -mindepth 1)"
[ "$(ls -A thumbs | xargs)" = "128.png 256.png" ] || fail "the thumbnailer wrote $(ls -A thumbs | xargs)"
# Into the empty file a file manager makes for the preview before it calls.
: >thumbs/made.png
thumb 256 "$uri" thumbs/made.png || fail "the thumbnailer did not replace the file made for it"
check_thumbnail thumbs/made.png 256 SAMPLE.PAL
rm thumbs/made.png
step "previews at 128 and 256 from a URI and a path, in the sample palette when no settings exist"

mkdir -p home/.config/veltrik
printf '[veltrik]\r\npalette name = "%s"\r\n' "$work/GREY.PAL" >home/.config/veltrik/VELTRIK.INI
thumb 256 "$uri" thumbs/grey.png && check_thumbnail thumbs/grey.png 256 GREY.PAL || fail "the settings' palette was not used"
printf '[Veltrik]\nPalette Name=%s\n' "$work/SHORT.PAL" >home/.config/veltrik/VELTRIK.INI
thumb 128 "$uri" thumbs/bad.png && check_thumbnail thumbs/bad.png 128 SAMPLE.PAL || fail "a bad palette did not fall back to the sample"
# Neither a FIFO named as the palette nor a FIFO in place of the settings makes it wait.
mkfifo PALETTE.FIFO
printf '[Veltrik]\nPalette Name=%s\n' "$work/PALETTE.FIFO" >home/.config/veltrik/VELTRIK.INI
thumb 128 "$uri" thumbs/fifo-palette.png && check_thumbnail thumbs/fifo-palette.png 128 SAMPLE.PAL ||
    fail "a FIFO named as the palette did not fall back to the sample"
rm home/.config/veltrik/VELTRIK.INI && mkfifo home/.config/veltrik/VELTRIK.INI
thumb 128 "$uri" thumbs/fifo-settings.png && check_thumbnail thumbs/fifo-settings.png 128 SAMPLE.PAL ||
    fail "a FIFO in place of the settings did not fall back to the sample"
rm -f thumbs/fifo-palette.png thumbs/fifo-settings.png
step "the settings' palette, and the sample palette when the settings name a bad one or a FIFO"

mkfifo FIFO.R8
no_thumbnail() {
    local expected="$1" output="$2"
    shift 2
    thumb "$@" "$output" 2>err.txt
    local status=$?
    [ "$status" != 0 ] && [ "$status" != 124 ] || fail "the thumbnailer of $* exited $status"
    grep -q -- "$expected" err.txt || fail "the thumbnailer of $* said \"$(cat err.txt)\", not \"$expected\""
    [ ! -e "$output" ] || fail "the thumbnailer of $* left $output"
}
no_thumbnail "wrong length for a texture (65535 bytes, not 65536)" thumbs/short.png 128 "$work/SHORT.R8"
cat SAMPLE.R8 SAMPLE.R8 >LONG.R8
no_thumbnail "wrong length for a texture (more than 65536" thumbs/long.png 128 "$work/LONG.R8"
no_thumbnail "not a regular file" thumbs/fifo.png 128 "$work/FIFO.R8"
no_thumbnail "not a regular file" thumbs/zero.png 128 /dev/zero
no_thumbnail "is a folder" thumbs/folder.png 128 "$work"
no_thumbnail "No such file" thumbs/missing.png 128 "file://$work/none.R8"
no_thumbnail "not a local file" thumbs/remote.png 128 "sftp://host/x.R8"
no_thumbnail "not a thumbnail size" thumbs/size.png 0 "$uri"
rm inst/share/veltrik/SAMPLE.PAL
no_thumbnail "no palette" thumbs/nopalette.png 128 "$uri"
no_temporaries thumbs
step "no preview, and a non-zero exit, for a bad texture, a FIFO, a device, a folder and no palette"
