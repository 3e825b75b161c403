#!/usr/bin/env bash
# veltrik-convert's figures, each per texture (the median of RUNS calls, default 5):
# - R8 -> PNG over TEXTURES textures (default 1000) of random texels (the worst case for
#   compression) and of painted texels (the sample texture, each copy turned by another amount),
#   PNG -> R8 (exact) and truecolour -> R8 (nearest, no dither), in one call on every processor
#   (the default) and on one thread (-j 1), and one process a file;
# - the same R8 -> PNG work by ImageMagick, Pillow and libvips where they are installed, over
#   PEER_TEXTURES textures (default 200): one process at a time, and one per processor through
#   xargs -P, set against our one thread and all processors;
# - the thumbnailer per file, its process start included;
# - the longest call of a set of hostile inputs of up to 64 MiB.
# Usage: bench/convert.sh [BUILD_DIR]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-${VELTRIK_BUILD_DIR:-$source_dir/build-bench}}"
build_dir="$(cd "$build_dir" && pwd)"
textures="${TEXTURES:-1000}"
peer_textures="${PEER_TEXTURES:-200}"
runs="${RUNS:-5}"
cores="$(nproc)"
cmake --build "$build_dir" --target veltrik-convert sample >/dev/null
convert_bin="$build_dir/veltrik-convert"
palette="$build_dir/sample/SAMPLE.PAL"
work="$(mktemp -d "${TMPDIR:-/tmp}/convert-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

now_ns() { date +%s%N; }
# The median of the numbers on stdin.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# figure NAME UNIT VALUES...: one line, as the other benchmarks print them: name, median, min, max, unit.
figure() {
    local name="$1" unit="$2"
    shift 2
    local sorted
    sorted="$(printf '%s\n' "$@" | sort -n)"
    printf '%-40s %10s %10s %10s %s\n' "$name" "$(median <<<"$sorted")" "$(head -n 1 <<<"$sorted")" \
        "$(tail -n 1 <<<"$sorted")" "$unit"
}
# Microseconds per file of RUNS runs of COMMAND..., each over COUNT files into the folder out/.
per_file_runs() {
    local count="$1"
    shift
    local times=() run start
    for run in $(seq "$runs"); do
        rm -rf out && mkdir out
        start="$(now_ns)"
        "$@" >/dev/null
        times+=("$((($(now_ns) - start) / 1000 / count))")
    done
    echo "${times[@]}"
}
# The first COUNT files of a folder, one a line.
first_files() { find "$1" -maxdepth 1 -type f | LC_ALL=C sort | head -n "$2"; }

# Random textures; painted ones, the sample texture turned by 257 texels more for each; their
# PNGs; truecolour pictures, each of its own texture with a little noise on every pixel (about
# 2000 colours off the palette, each near a palette colour); and pictures of 65536 random colours
# (the worst case of the nearest-colour search). Every picture is another, so what the converter
# keeps from one file to the next is measured as a real batch would use it.
mkdir r8 painted png truecolour noise
head -c $((65536 * textures)) /dev/urandom | split -b 65536 -a 4 -d --additional-suffix=.R8 - r8/T
for i in $(seq 0 $((textures - 1))); do
    turn=$((i * 257 % 65536))
    { tail -c $((65536 - turn)) "$build_dir/sample/SAMPLE.R8"; head -c "$turn" "$build_dir/sample/SAMPLE.R8"; } \
        >"painted/P$(printf %04d "$i").R8"
done
"$convert_bin" --palette "$palette" --output-dir png r8/*.R8 >/dev/null
/usr/bin/mogrify -path truecolour -attenuate 0.3 +noise Uniform -alpha off -define png:format=png24 png/*.png
# In lists of 100, so ImageMagick holds a few pictures at a time.
for first in $(seq 0 100 $((textures - 1))); do
    count=$((textures - first < 100 ? textures - first : 100))
    /usr/bin/convert -size 256x256 $(printf 'xc: %.0s' $(seq "$count")) +noise Random -alpha off \
        -scene "$first" -define png:format=png24 noise/R%04d.png
done

# --- Ours: one call on every processor, one call on one thread, one process a file ---------------
ours() { "$convert_bin" "$@" --palette "$palette" --output-dir out; }
for jobs in default 1; do
    job_option=()
    [ "$jobs" = default ] || job_option=(-j "$jobs")
    read -r -a "r8_to_png_$jobs" <<<"$(per_file_runs "$textures" ours "${job_option[@]}" --to png r8/*.R8)"
    read -r -a "painted_to_png_$jobs" <<<"$(per_file_runs "$textures" ours "${job_option[@]}" --to png painted/*.R8)"
    read -r -a "stored_to_png_$jobs" <<<"$(per_file_runs "$textures" ours "${job_option[@]}" --uncompressed --to png painted/*.R8)"
    read -r -a "png_to_r8_$jobs" <<<"$(per_file_runs "$textures" ours "${job_option[@]}" --exact --to r8 png/*.png)"
    read -r -a "true_to_r8_$jobs" <<<"$(per_file_runs "$textures" ours "${job_option[@]}" --to r8 truecolour/*.png)"
    read -r -a "noise_to_r8_$jobs" <<<"$(per_file_runs "$textures" ours "${job_option[@]}" --to r8 noise/*.png)"
done

# --- R8 -> PNG by one process a file, ours and the other tools', one at a time and one per processor
head -c 768 "$palette" >palette.rgb
/usr/bin/convert -size 256x1 -depth 8 rgb:palette.rgb PALETTE_STRIP.png
cat >ours-one.sh <<EOF
exec "$convert_bin" --palette "$palette" "\$1" -o "out/\$(basename "\$1" .R8).png"
EOF
# ImageMagick as a user would script it, with the palette as a 256 x 1 strip.
cat >imagemagick-one.sh <<'EOF'
exec /usr/bin/convert -size 256x256 -depth 8 "gray:$1" -flip PALETTE_STRIP.png -clut "out/$(basename "$1" .R8).png"
EOF
# libvips's command line: a raw load, the palette as a look-up table, the rows flipped (RGB PNG).
vips rawload palette.rgb lut.v 256 1 3 2>/dev/null || true
cat >libvips-one.sh <<'EOF'
name="$(basename "$1" .R8)"
vips rawload "$1" "out/$name.v" 256 256 1 && vips maplut "out/$name.v" "out/$name.m.v" lut.v &&
    vips flip "out/$name.m.v" "out/$name.png" vertical && rm "out/$name.v" "out/$name.m.v"
EOF
# Pillow, one interpreter for all the files it is given, each an indexed PNG at its default level.
cat >pillow.py <<'EOF'
import os, sys
from PIL import Image
palette = open("palette.rgb", "rb").read()
for path in sys.argv[1:]:
    image = Image.frombytes("P", (256, 256), open(path, "rb").read())
    image.putpalette(palette)
    image.transpose(Image.Transpose.FLIP_TOP_BOTTOM).save("out/" + os.path.basename(path)[:-3] + ".png")
EOF
peers=(ours)
[ -x /usr/bin/convert ] && peers+=(imagemagick)
/usr/bin/python3 -c 'import PIL' 2>/dev/null && peers+=(pillow)
command -v vips >/dev/null && [ -s lut.v ] && peers+=(libvips)
declare -A one_at_a_time all_cores
for set in r8 painted; do
    first_files "$set" "$peer_textures" >"$set.list"
    for peer in "${peers[@]}"; do
        if [ "$peer" = pillow ]; then
            one=(xargs -a "$set.list" /usr/bin/python3 pillow.py)
            all=(xargs -a "$set.list" -P "$cores" -n $(((peer_textures + cores - 1) / cores)) /usr/bin/python3 pillow.py)
        else
            one=(xargs -a "$set.list" -n 1 bash "$peer-one.sh")
            all=(xargs -a "$set.list" -P "$cores" -n 1 bash "$peer-one.sh")
        fi
        one_at_a_time[$set/$peer]="$(per_file_runs "$peer_textures" "${one[@]}" | tr ' ' '\n' | median)"
        all_cores[$set/$peer]="$(per_file_runs "$peer_textures" "${all[@]}" | tr ' ' '\n' | median)"
    done
done
# The sizes of one painted texture's PNG: ours, stored, and the others'.
"$convert_bin" --palette "$palette" painted/P0000.R8 -o ours.png
"$convert_bin" --uncompressed --palette "$palette" painted/P0000.R8 -o stored.png
sizes_line="ours $(stat -c %s ours.png), --uncompressed $(stat -c %s stored.png)"
mkdir -p out
for peer in "${peers[@]}"; do
    [ "$peer" = ours ] && continue
    rm -rf out && mkdir out
    if [ "$peer" = pillow ]; then /usr/bin/python3 pillow.py painted/P0000.R8; else bash "$peer-one.sh" painted/P0000.R8; fi
    sizes_line+=", $peer $(stat -c %s out/P0000.png)"
done

# --- The thumbnailer as a file manager runs it: one process a file, with settings naming the palette
mkdir -p home/.config/veltrik
printf '[Veltrik]\nPalette Name=%s\n' "$palette" >home/.config/veltrik/VELTRIK.INI
thumbnails=()
made_thumbnails=()
starts=()
for run in $(seq "$runs"); do
    rm -rf thumbs && mkdir thumbs
    start="$(now_ns)"
    for i in $(seq 100); do
        HOME="$work/home" "$convert_bin" --thumbnail 256 "$build_dir/sample/SAMPLE.R8" "thumbs/$i.png"
    done
    thumbnails+=("$((($(now_ns) - start) / 1000 / 100))")
    # Into the empty file that Xfce's tumbler makes for each preview before it calls.
    start="$(now_ns)"
    for i in $(seq 100); do
        : >"thumbs/made-$i.png"
        HOME="$work/home" "$convert_bin" --thumbnail 256 "$build_dir/sample/SAMPLE.R8" "thumbs/made-$i.png"
    done
    made_thumbnails+=("$((($(now_ns) - start) / 1000 / 100))")
    # The same process doing nothing but print its usage: what starting it costs on this machine.
    start="$(now_ns)"
    for i in $(seq 100); do "$convert_bin" --help >/dev/null; done
    starts+=("$((($(now_ns) - start) / 1000 / 100))")
done

# --- Hostile inputs of up to 64 MiB: the longest call ----------------------------------------------
mkdir hostile
/usr/bin/python3 - <<'EOF'
import struct, zlib
def chunk(kind, data): return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(header, data, extra=b""):
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", data) + chunk(b"IEND", b"")
indexed = struct.pack(">IIBBBBB", 256, 256, 8, 3, 0, 0, 0)
palette = chunk(b"PLTE", bytes(768))
rows = b"".join(b"\0" + bytes((x + y) & 255 for x in range(256)) for y in range(256))
# A valid picture, then 4 GiB of deflated zeros in its image data (pngcheck passes it).
stream = zlib.compressobj(9)
data = stream.compress(rows)
zeros = b"\0" * (1 << 24)
for _ in range(256): data += stream.compress(zeros)
open("hostile/zeros-4GiB.png", "wb").write(png(indexed, data + stream.flush(), palette))
# 16-bit RGBA, interlaced: image data within what the picture can need, inflating to 0.5 GB.
stream = zlib.compressobj(9)
data = b""
while len(data) < 500000: data += stream.compress(zeros)
open("hostile/rgba16-inflating.png", "wb").write(png(struct.pack(">IIBBBBB", 256, 256, 16, 6, 0, 0, 1), data + stream.flush()))
# A valid picture after 64 MiB of ancillary chunks, each with its CRC.
text = b"".join(chunk(b"tEXt", b"k\0" + bytes(65000)) for _ in range(1020))
open("hostile/text-64MiB.png", "wb").write(png(indexed, zlib.compress(rows), palette + text))
# An 8-bit BMP of 256 x 256, and an RLE8 one, each padded to 64 MiB.
header = b"BM" + struct.pack("<IHHI", 0, 0, 0, 14 + 40 + 1024) + struct.pack("<IiiHHIIiiII", 40, 256, 256, 1, 8, 0, 0, 0, 0, 256, 0)
open("hostile/padded-64MiB.bmp", "wb").write((header + bytes(1024) + bytes(65536)).ljust(64 << 20, b"\0"))
rle = header[:30] + struct.pack("<I", 1) + header[34:]
open("hostile/rle8-64MiB.bmp", "wb").write((rle + bytes(1024) + bytes([0, 0]) * (32 << 20))[: 64 << 20])
EOF
head -c $((64 << 20)) /dev/urandom >hostile/random-64MiB.png
cp hostile/random-64MiB.png hostile/random-64MiB.bmp
worst=0
worst_name=""
for input in hostile/*; do
    start="$(now_ns)"
    "$convert_bin" --transparent 0 --palette "$palette" "$input" -o out.R8 2>/dev/null || true
    rm -f out.R8
    took=$((($(now_ns) - start) / 1000))
    [ "$took" -le "$worst" ] || { worst="$took"; worst_name="$(basename "$input")"; }
done

echo "veltrik-convert over $textures textures in one call, median of $runs calls ($cores processors; /1: -j 1):"
figure "Convert/R8ToPng" "us/texture" "${r8_to_png_default[@]}"
figure "Convert/PaintedR8ToPng" "us/texture" "${painted_to_png_default[@]}"
figure "Convert/PaintedR8ToStoredPng" "us/texture" "${stored_to_png_default[@]}"
figure "Convert/PngToR8Exact" "us/texture" "${png_to_r8_default[@]}"
figure "Convert/TruecolourToR8Nearest" "us/texture" "${true_to_r8_default[@]}"
figure "Convert/RandomColoursToR8Nearest" "us/texture" "${noise_to_r8_default[@]}"
figure "Convert/R8ToPng/1" "us/texture" "${r8_to_png_1[@]}"
figure "Convert/PaintedR8ToPng/1" "us/texture" "${painted_to_png_1[@]}"
figure "Convert/PaintedR8ToStoredPng/1" "us/texture" "${stored_to_png_1[@]}"
figure "Convert/PngToR8Exact/1" "us/texture" "${png_to_r8_1[@]}"
figure "Convert/TruecolourToR8Nearest/1" "us/texture" "${true_to_r8_1[@]}"
figure "Convert/RandomColoursToR8Nearest/1" "us/texture" "${noise_to_r8_1[@]}"
figure "Convert/ThumbnailPerProcess" "us/file" "${thumbnails[@]}"
figure "Convert/ThumbnailIntoMadeFile" "us/file" "${made_thumbnails[@]}"
figure "Convert/HelpPerProcess" "us/process" "${starts[@]}"
figure "Convert/LongestHostileInput ($worst_name)" "us" "$worst"
echo "R8 -> PNG over $peer_textures textures, us a texture: one process at a time / one per processor (xargs -P $cores);"
echo "ours in one call: -j 1 / the default:"
for set in r8 painted; do
    values="${set/r8/r8_to_png}_1[@]"
    [ "$set" = painted ] && values="painted_to_png_1[@]"
    ours_one="$(printf '%s\n' "${!values}" | median)"
    values="${values/_1\[/_default[}"
    ours_all="$(printf '%s\n' "${!values}" | median)"
    printf '  %-8s %-12s %8s / %-8s\n' "$set" "ours, 1 call" "$ours_one" "$ours_all"
    for peer in "${peers[@]}"; do
        label="$peer"
        [ "$peer" = ours ] && label="ours, 1 a file"
        printf '  %-8s %-12s %8s / %-8s' "$set" "$label" "${one_at_a_time[$set/$peer]}" "${all_cores[$set/$peer]}"
        awk -v a="${one_at_a_time[$set/$peer]}" -v b="$ours_one" -v c="${all_cores[$set/$peer]}" -v d="$ours_all" \
            'BEGIN { printf "  ours in one call: %.1f x / %.1f x its throughput\n", a / (b > 0 ? b : 1), c / (d > 0 ? d : 1) }'
    done
done
echo "PNG of one painted texture, bytes: $sizes_line"
echo "veltrik-convert: $(stat -c %s "$convert_bin") bytes ($(size -A "$convert_bin" | awk '$1 == ".text" { print $2 }') of code)"
echo "load: $(uptime)"
