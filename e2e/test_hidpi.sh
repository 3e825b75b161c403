# The editor at scale factors 1, 2 and 3: crisp texels, menus and dialogs scaled, and clicks on the right texel.
source "$(dirname "$0")/lib.sh"

# Screen size in logical pixels at every scale, so that each run gets the large layout.
HIDPI_LOGICAL_WIDTH=1024
HIDPI_LOGICAL_HEIGHT=768

# Large layout (client coordinates in logical pixels).
OVERVIEW_SIZE=512
PALETTE_X=520
PALETTE_CELL=14
ZOOM_X=520
ZOOM_Y=288
ZOOM_CELL=14


# A texture whose texel (x, y) is palette index (x + y) mod 256: with the grey
# ramp every texel differs from its four neighbours, so block edges show.
make_diagonal_texture() {
    local ramp="$E2E_TMP/ramp" i y
    for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done >"$ramp"
    cat "$ramp" "$ramp" >"$ramp.twice"
    for y in $(seq 0 255); do tail -c +$((y + 1)) "$ramp.twice" | head -c 256; done >"$1"
}

# window_size ID: "WIDTH HEIGHT" of an X window in device pixels.
window_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w, h}'
}

# near ACTUAL EXPECTED SCALE: true when ACTUAL is EXPECTED give or take one logical pixel.
near() {
    local difference=$(($1 - $2))
    [ "${difference#-}" -le "$3" ]
}

# run_lengths IMAGE GEOMETRY: the lengths of the runs of equal colour along a
# one-pixel-wide or one-pixel-high strip of IMAGE, one a line, in order.
run_lengths() {
    /usr/bin/convert "$1" -crop "$2" +repage -depth 8 txt:- |
        awk 'NR > 1 { if ($3 != last && n) { print n; n = 0 } last = $3; n++ } END { if (n) print n }'
}

# saved_over FILE CHECKSUM: true once FILE is whole (65536 bytes) and its bytes no longer have CHECKSUM.
saved_over() {
    [ "$(stat -c %s "$1")" = 65536 ] && [ "$(e2e_checksum "$1")" != "$2" ]
}

# client_is_crisp SCALE WIDTH HEIGHT: a screenshot of the client area (WIDTH x HEIGHT
# device pixels) in which every image pixel is a SCALE x SCALE block of one colour,
# and the overview's texels are blocks of 2 x SCALE. Sets crisp_fault when not.
crisp_fault=""
client_is_crisp() {
    local s="$1" width="$2" height="$3"
    local shot="$E2E_TMP/client$s.png" resampled="$E2E_TMP/resampled$s.png"
    e2e_client_shot "$shot" || { crisp_fault="no screenshot of the client area"; return 1; }
    /usr/bin/convert "$shot" -sample "$((width / s))x$((height / s))!" -sample "${width}x$height!" "$resampled"
    local stray
    stray="$(compare -metric AE "$shot" "$resampled" null: 2>&1)"
    [ "$stray" = 0 ] || { crisp_fault="scale $s: $stray device pixels break the ${s}x$s blocks (see $shot)"; return 1; }

    # A texel of the overview is 2s device pixels wide: along a row, 256 runs of
    # 2s. Down a column the overview is one image row less high than wide, so
    # one texel row is s high and the other 255 are 2s.
    local texel=$((2 * s)) across down
    across="$(run_lengths "$shot" "$((OVERVIEW_SIZE * s))x1+0+$((100 * texel + s))" | run_counts)"
    [ "$across" = "256x$texel" ] || { crisp_fault="scale $s: overview texels across a row are $across, not 256x$texel"; return 1; }
    down="$(run_lengths "$shot" "1x$(((OVERVIEW_SIZE - 1) * s))+$((100 * texel + s))+0" | run_counts)"
    [ "$down" = "1x$s 255x$texel" ] || { crisp_fault="scale $s: overview texels down a column are $down, not 1x$s 255x$texel"; return 1; }
    return 0
}

# run_counts: run lengths summed up as "COUNTxLENGTH ...", shortest first.
run_counts() {
    sort -n | uniq -c | awk '{print $1 "x" $2}' | xargs
}

# Sizes at scale 1, for comparison with the larger scales.
base_client_width=""
base_menu_height=""
base_about_width=""
base_about_height=""

check_scale() {
    local s="$1" texture="$E2E_WORK/DIAG$1.R8"
    cp "$E2E_WORK/DIAG.R8" "$texture"
    export QT_SCALE_FACTOR="$s"
    e2e_start_editor "$texture"
    e2e_wait_for_main_title "VELTRIK - $texture"

    # --- Menus and dialogs scale with the desktop -----------------------------------
    # The editor's own top-level window holds the menu bar over the client area.
    local client_width client_height frame_height
    read -r _ _ client_width client_height <<<"$(e2e_client_geometry)"
    read -r _ frame_height <<<"$(window_size "$E2E_FRAME")"
    local menu_height=$((frame_height - client_height))
    e2e_menu alt+h a
    e2e_wait_for_window_title "^About Veltrik\$"
    local about_width about_height
    read -r about_width about_height <<<"$(window_size "$E2E_WINDOW")"
    e2e_key Return
    e2e_wait_for_no_window_title "^About Veltrik\$"
    e2e_log "scale $s: client ${client_width}x$client_height, menu bar $menu_height, About ${about_width}x$about_height"
    if [ "$s" = 1 ]; then
        base_client_width="$client_width"
        base_menu_height="$menu_height"
        base_about_width="$about_width"
        base_about_height="$about_height"
    else
        [ "$client_width" = $((s * base_client_width)) ] ||
            e2e_fail "scale $s: client area $client_width device pixels wide, not $s x $base_client_width"
        near "$menu_height" $((s * base_menu_height)) "$s" ||
            e2e_fail "scale $s: menu bar $menu_height high, not about $s x $base_menu_height"
        near "$about_width" $((s * base_about_width)) "$s" && near "$about_height" $((s * base_about_height)) "$s" ||
            e2e_fail "scale $s: About box ${about_width}x$about_height, not about $s x ${base_about_width}x$base_about_height"
    fi

    # --- Every image pixel is an s x s block of device pixels -------------------------
    # Until the window has repainted what the About box covered, its pixels may still be there.
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until client_is_crisp "$s" "$client_width" "$client_height"; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$crisp_fault"
        sleep 0.1
    done
    local texel=$((2 * s))

    # --- Clicks land on the texel under the pointer -----------------------------------
    # (e2e_click takes device pixels: logical position times s.)
    # Texel (100, 50) of the overview: the zoom block starts at (92, 42).
    e2e_click $((200 * s + s / 2)) $(((255 - 50) * texel + s / 2))
    # Colour 255 (white), the palette grid's bottom-right cell.
    e2e_click $(((PALETTE_X + 15 * PALETTE_CELL + 7) * s)) $(((15 * PALETTE_CELL + 7) * s))
    # The last device pixel of zoom cell (3, 5): texel (95, 52).
    e2e_click $(((ZOOM_X + 4 * ZOOM_CELL) * s - 1)) $(((ZOOM_Y + 6 * ZOOM_CELL) * s - 1))
    # Colour 0 (black), the top-left cell, then the first device pixel of zoom cell (4, 6): texel (96, 51).
    e2e_click $(((PALETTE_X + 7) * s)) $((7 * s))
    e2e_click $(((ZOOM_X + 4 * ZOOM_CELL) * s)) $(((ZOOM_Y + 6 * ZOOM_CELL) * s))

    local before
    before="$(e2e_checksum "$texture")"
    e2e_menu alt+f s
    e2e_wait_until "File > Save to write $texture" saved_over "$texture" "$before"
    local changes expected
    changes="$(cmp -l "$E2E_WORK/DIAG.R8" "$texture" | xargs)"
    # cmp counts bytes from 1 and prints them in octal: offset 52 * 256 + 95 is
    # byte 13408, once 147 (223), now 255 (377); 51 * 256 + 96 is byte 13153, once 147, now 0.
    expected="13153 223 0 13408 223 377"
    [ "$changes" = "$expected" ] || e2e_fail "scale $s: the clicks changed bytes \"$changes\", not \"$expected\""

    e2e_menu alt+f x
    e2e_wait_for_exit
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "scale $s: File > Exit gave exit code $E2E_EXIT_CODE"
    unset QT_SCALE_FACTOR
    return 0
}

# The default screen is too small for the large layout at scale 3: this one is
# three times the logical screen, and every scale runs on it.
E2E_SCREEN="$((3 * HIDPI_LOGICAL_WIDTH))x$((3 * HIDPI_LOGICAL_HEIGHT))x24" e2e_start_display
e2e_make_palette "$E2E_WORK/GREY.PAL"
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"
make_diagonal_texture "$E2E_WORK/DIAG.R8"
[ "$(stat -c %s "$E2E_WORK/DIAG.R8")" = 65536 ] || e2e_fail "the test texture is not 65536 bytes"

# Scale 1 first: the sizes the other scales are compared with.
for scale in 1 2 3; do check_scale "$scale"; done
e2e_pass
