#!/usr/bin/env bash
# veltrik-convert's figures: R8 -> PNG, PNG -> R8 (exact) and truecolour -> R8 (nearest, no dither)
# per texture over TEXTURES textures (default 1000) in one call, the median of RUNS calls (default 5),
# with one file per processor (the default) and one at a time (-j 1),
# beside ImageMagick doing the same R8 -> PNG work once per file, and the thumbnailer per file
# including its process start. Usage: bench/convert.sh [BUILD_DIR]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-${VELTRIK_BUILD_DIR:-$source_dir/build-bench}}"
build_dir="$(cd "$build_dir" && pwd)"
textures="${TEXTURES:-1000}"
runs="${RUNS:-5}"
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
    printf '%-36s %10s %10s %10s %s\n' "$name" "$(median <<<"$sorted")" "$(head -n 1 <<<"$sorted")" \
        "$(tail -n 1 <<<"$sorted")" "$unit"
}
# Microseconds per texture of RUNS calls of veltrik-convert ARGS..., each over every texture.
per_texture_runs() {
    local out="$1"
    shift
    local times=() run start
    for run in $(seq "$runs"); do
        rm -rf "$out" && mkdir "$out"
        start="$(now_ns)"
        "$convert_bin" "$@" --output-dir "$out" >/dev/null
        times+=("$((($(now_ns) - start) / 1000 / textures))")
    done
    echo "${times[@]}"
}

# Textures of random texels (the worst case for compression); truecolour pictures, each of its own
# texture with a little noise on every pixel (about 2000 colours off the palette, each near a palette
# colour, as a texture painted elsewhere comes back), and each of its own random colours (the worst
# case: 65536 colours, far from most of the palette). Every picture is another, so what the
# converter keeps from one file to the next is measured as a real batch would use it.
mkdir r8 png truecolour noise
head -c $((65536 * textures)) /dev/urandom | split -b 65536 -a 4 -d --additional-suffix=.R8 - r8/T
"$convert_bin" --palette "$palette" --output-dir png r8/*.R8 >/dev/null
/usr/bin/mogrify -path truecolour -attenuate 0.3 +noise Uniform -alpha off -define png:format=png24 png/*.png
# In lists of 100, so ImageMagick holds a few pictures at a time.
for first in $(seq 0 100 $((textures - 1))); do
    count=$((textures - first < 100 ? textures - first : 100))
    /usr/bin/convert -size 256x256 $(printf 'xc: %.0s' $(seq "$count")) +noise Random -alpha off \
        -scene "$first" -define png:format=png24 noise/R%04d.png
done

# With the default of one file per processor, and one file at a time (-j 1).
for jobs in default 1; do
    job_option=()
    [ "$jobs" = default ] || job_option=(-j "$jobs")
    read -r -a "r8_to_png_$jobs" <<<"$(per_texture_runs out1 "${job_option[@]}" --palette "$palette" --to png r8/*.R8)"
    read -r -a "png_to_r8_$jobs" <<<"$(per_texture_runs out2 "${job_option[@]}" --palette "$palette" --exact --to r8 png/*.png)"
    read -r -a "true_to_r8_$jobs" <<<"$(per_texture_runs out3 "${job_option[@]}" --palette "$palette" --to r8 truecolour/*.png)"
    read -r -a "noise_to_r8_$jobs" <<<"$(per_texture_runs out4 "${job_option[@]}" --palette "$palette" --to r8 noise/*.png)"
done

# ImageMagick, once per file as a user would script it, with the palette as a 256 x 1 strip.
head -c 768 "$palette" >palette.rgb
/usr/bin/convert -size 256x1 -depth 8 rgb:palette.rgb PALETTE_STRIP.png
mkdir im
start="$(now_ns)"
for texture in r8/*.R8; do
    name="$(basename "$texture" .R8)"
    /usr/bin/convert -size 256x256 -depth 8 "gray:$texture" -flip PALETTE_STRIP.png -clut "im/$name.png"
done
imagemagick=$((($(now_ns) - start) / 1000 / textures))

# The thumbnailer as a file manager runs it: one process a file, with settings naming the palette.
mkdir -p home/.config/veltrik
printf '[Veltrik]\nPalette Name=%s\n' "$palette" >home/.config/veltrik/VELTRIK.INI
thumbnails=()
starts=()
for run in $(seq "$runs"); do
    rm -rf thumbs && mkdir thumbs
    start="$(now_ns)"
    for i in $(seq 100); do
        HOME="$work/home" "$convert_bin" --thumbnail 256 "$build_dir/sample/SAMPLE.R8" "thumbs/$i.png"
    done
    thumbnails+=("$((($(now_ns) - start) / 1000 / 100))")
    # The same process doing nothing but print its usage: what starting it costs on this machine.
    start="$(now_ns)"
    for i in $(seq 100); do "$convert_bin" --help >/dev/null; done
    starts+=("$((($(now_ns) - start) / 1000 / 100))")
done

echo "veltrik-convert over $textures textures in one call, median of $runs calls ($(nproc) processors; /1: -j 1):"
figure "Convert/R8ToPng" "us/texture" "${r8_to_png_default[@]}"
figure "Convert/PngToR8Exact" "us/texture" "${png_to_r8_default[@]}"
figure "Convert/TruecolourToR8Nearest" "us/texture" "${true_to_r8_default[@]}"
figure "Convert/RandomColoursToR8Nearest" "us/texture" "${noise_to_r8_default[@]}"
figure "Convert/R8ToPng/1" "us/texture" "${r8_to_png_1[@]}"
figure "Convert/PngToR8Exact/1" "us/texture" "${png_to_r8_1[@]}"
figure "Convert/TruecolourToR8Nearest/1" "us/texture" "${true_to_r8_1[@]}"
figure "Convert/RandomColoursToR8Nearest/1" "us/texture" "${noise_to_r8_1[@]}"
figure "Convert/ImageMagickR8ToPng" "us/texture" "$imagemagick"
figure "Convert/ThumbnailPerProcess" "us/file" "${thumbnails[@]}"
figure "Convert/HelpPerProcess" "us/process" "${starts[@]}"
# ImageMagick ran one file at a time: the fair ratio is to -j 1.
for jobs in 1 default; do
    values="r8_to_png_$jobs[@]"
    r8_median="$(printf '%s\n' "${!values}" | median)"
    echo "R8 -> PNG throughput (-j $jobs): $(awk -v a="$imagemagick" -v b="$r8_median" 'BEGIN { printf "%.0f", a / (b > 0 ? b : 1) }') x ImageMagick's"
done
echo "veltrik-convert: $(stat -c %s "$convert_bin") bytes ($(size -A "$convert_bin" | awk '$1 == ".text" { print $2 }') of code)"
