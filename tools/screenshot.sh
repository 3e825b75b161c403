#!/usr/bin/env bash
# Takes the README's screenshots of the editor on the sample texture under Xvfb and openbox: at scale 1
# (docs/screenshot.png) and at scale 2 (docs/screenshot-scale2.png), compressed with optipng.
# Usage: tools/screenshot.sh   (build first: scripts/build.sh)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
root="$VELTRIK_SOURCE_DIR"
build="$VELTRIK_BUILD_DIR"
set +e
set -- "$build/veltrik"
source "$root/e2e/lib.sh"

e2e_settings "Palette Name" "$build/sample/SAMPLE.PAL"
# A screen big enough for the large layout at scale 2.
E2E_SCREEN=2048x1536x24 e2e_start_display
for scale in 1 2; do
    output="$root/docs/screenshot.png"
    [ "$scale" = 1 ] || output="$root/docs/screenshot-scale$scale.png"
    export QT_SCALE_FACTOR="$scale"
    # Keep the large layout: the logical screen must be at least 800 pixels wide.
    WIN16_SCREEN=1024x768x24 e2e_start_editor "$build/sample/SAMPLE.R8"
    e2e_wait_for_main_title "VELTRIK - $build/sample/SAMPLE.R8"
    # A block chosen on the overview and a colour from the palette grid (client pixels are device pixels).
    e2e_click $((300 * scale)) $((180 * scale))
    e2e_click $((600 * scale)) $((100 * scale))
    e2e_pointer_to $((600 * scale)) $((400 * scale))
    sleep 0.5
    import -window "$E2E_FRAME" "$E2E_TMP/shot.png" || e2e_fail "could not take the screenshot"
    /usr/bin/convert "$E2E_TMP/shot.png" -strip "$output"
    optipng -quiet -o7 "$output"
    e2e_log "$output: $(identify -format '%wx%h' "$output"), $(stat -c %s "$output") bytes"
    e2e_menu alt+f x
    e2e_wait_for_exit
done
e2e_pass
