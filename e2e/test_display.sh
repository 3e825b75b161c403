# The four views on the real screen: overview texels, grid cells, zoom cells and swatch in the palette's colours, on a deep and on a sixteen-colour screen.
#
# With VELTRIK_SCREENSHOT_OUT set it also saves a picture of the editor's
# window on the sample texture there (the README's screenshot).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

texture="$E2E_WORK/TILES.R8"
palette="$E2E_WORK/COLOURS.PAL"
views_make_texture "$texture"
views_make_palette "$palette"
views_read_palette "$palette"
e2e_settings "Palette Name" "$palette"

# Presses that make all four views show: the overview at client (200, 300)
# chooses the zoom block at (92, 97); then a colour from the grid.
overviewPress="200 300"
read -r zoomOriginX zoomOriginY <<<"$(views_zoom_origin $overviewPress)"

# choose_views INDEX: presses the overview and then the grid cell of INDEX.
choose_views() {
    e2e_click $overviewPress
    e2e_click $(views_grid_cell "$1")
}

e2e_start_display

# --- A deep screen: every view in the palette's own colours --------------------------------
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"
swatchIndex=149
choose_views "$swatchIndex"
views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "${VIEWS_PALETTE[$swatchIndex]}" "the swatch"
views_capture deep

views_expected_views "$texture" "$zoomOriginX" "$zoomOriginY" "$swatchIndex" >"$E2E_TMP/deep-expected.txt"
wrong="$(views_check_pixels deep <"$E2E_TMP/deep-expected.txt")" ||
    e2e_fail "on the deep screen (picture $E2E_TMP/deep.png):"$'\n'"$wrong"

e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE on the deep screen"

# --- A sixteen-colour screen: the grid, zoom view and swatch dithered ---------------------
# Palette entries 0 to 15 are the sixteen colours themselves, entry 16 is
# (64, 64, 64), which only a dither of two of them can show.
export WIN16_SCREEN=1024x768x4
e2e_start_editor "$texture"
unset WIN16_SCREEN
e2e_wait_for_main_title "VELTRIK - $texture"
ditheredIndex=16
# The swatch is a dither, so wait for its centre to change from the background.
swatchCentre="$((VIEWS_SWATCH_X + 16)) $((VIEWS_SWATCH_Y + 16))"
background="$(e2e_client_pixel $swatchCentre)"
choose_views "$ditheredIndex"
e2e_wait_until "the dithered swatch" eval '[ "$(e2e_client_pixel $swatchCentre)" != "$background" ]'
views_capture sixteen

# Every pixel of the client area, views and texts, is one of the sixteen colours.
grep -vxFf <(echo "$VIEWS_STANDARD_COLOURS") <(views_colours sixteen 0 0 "$VIEWS_CLIENT_WIDTH" "$VIEWS_CLIENT_HEIGHT" |
    cut -d' ' -f1-3) >"$E2E_TMP/sixteen-foreign.txt" &&
    e2e_fail "on the sixteen-colour screen these colours are not among the sixteen" \
        "(picture $E2E_TMP/sixteen.png): $(head -n 8 "$E2E_TMP/sixteen-foreign.txt" | tr '\n' ';')..."

# The dithers stand for the colours: the whole 3 x 3 blocks of the cells of
# the sixteen colours and of (64, 64, 64) average to the palette colour.
for index in $(seq 0 "$ditheredIndex"); do
    mean="$(views_mean_colour sixteen $((VIEWS_GRID_X + index % 16 * VIEWS_CELL)) $((index / 16 * VIEWS_CELL + 2)) 12 12)"
    [ "$mean" = "${VIEWS_PALETTE[$index]}" ] ||
        e2e_fail "grid cell $index of (${VIEWS_PALETTE[$index]}) averages ($mean) on the sixteen-colour screen" \
            "(picture $E2E_TMP/sixteen.png)"
done

# The cell and the swatch of (64, 64, 64) show it as two different colours.
read -r x y <<<"$(views_grid_cell "$ditheredIndex")"
for area in "grid cell $ditheredIndex:$((x - 7)) $((y - 7)) $VIEWS_CELL $VIEWS_CELL" \
    "swatch:$VIEWS_SWATCH_X $VIEWS_SWATCH_Y $VIEWS_SWATCH_SIZE $VIEWS_SWATCH_SIZE"; do
    colours="$(views_colours sixteen ${area#*:} | cut -d' ' -f1-3)"
    [ "$(wc -l <<<"$colours")" = 2 ] ||
        e2e_fail "the ${area%%:*} of (${VIEWS_PALETTE[$ditheredIndex]}) is no dither of two colours: $(tr '\n' ';' <<<"$colours")" \
            "(picture $E2E_TMP/sixteen.png)"
done

e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE on the sixteen-colour screen"

# --- The README's picture: the sample texture with all four views --------------------------
# The zoom block on the shore of the pond, a blue of the palette chosen, the
# pointer over the zoom view so that both readouts show.
if [ -n "${VELTRIK_SCREENSHOT_OUT:-}" ]; then
    cp "$(dirname "$E2E_EDITOR")/sample/SAMPLE.R8" "$(dirname "$E2E_EDITOR")/sample/SAMPLE.PAL" "$E2E_WORK/"
    views_read_palette "$E2E_WORK/SAMPLE.PAL"
    e2e_settings "Palette Name" "SAMPLE.PAL"
    e2e_start_editor SAMPLE.R8
    e2e_wait_for_main_title "VELTRIK - SAMPLE.R8"
    overviewPress="70 400"
    choose_views 153
    views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "${VIEWS_PALETTE[153]}" "the swatch"
    e2e_pointer_to $(views_zoom_cell 6 9)
    views_wait_for_client_pixel 681 271 "255 255 255" "the hovered-colour readout"
    import -frame -window "$E2E_FRAME" "$VELTRIK_SCREENSHOT_OUT" ||
        e2e_fail "could not save the screenshot to $VELTRIK_SCREENSHOT_OUT"
    e2e_log "saved the editor's window to $VELTRIK_SCREENSHOT_OUT"
fi

e2e_pass
