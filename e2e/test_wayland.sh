# The editor as a Wayland client of weston: the four views pixel by pixel, a press that paints, menus by keyboard, a file dialog, a message box, the About box and the help viewer, each taking the keyboard and closing; the title bar's close.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

e2e_start_display --wayland
views_texture_to_paint
{ cat "$texture"; printf x; } >"$E2E_WORK/LONG.R8"

e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"
# Qt chose its Wayland plugin: the editor has no X window at all.
[ -z "$(xdotool search --pid "$E2E_EDITOR_PID" 2>/dev/null)" ] || e2e_fail "the editor made X windows under weston"

# --- The four views, pixel by pixel in weston's picture ------------------------------------
overviewPress="200 300"
read -r zoomX zoomY <<<"$(views_zoom_origin $overviewPress)"
swatchIndex=149
e2e_click $overviewPress
e2e_click $(views_grid_cell "$swatchIndex")
views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "${VIEWS_PALETTE[$swatchIndex]}" "the swatch"
views_capture views
views_expected_views "$texture" "$zoomX" "$zoomY" "$swatchIndex" >"$E2E_TMP/views-expected.txt"
wrong="$(views_check_pixels views <"$E2E_TMP/views-expected.txt")" ||
    e2e_fail "under weston (picture $E2E_TMP/views.png):"$'\n'"$wrong"

# --- A press paints the zoom cell under the pointer ----------------------------------------
# Zoom cell (3, 4) is texel (zoomX + 3, zoomY + 11); colour 5 from the grid.
e2e_click $(views_grid_cell 5)
e2e_click $(views_zoom_cell 3 4)
views_wait_for_client_pixel $(views_zoom_cell 3 4) "${VIEWS_PALETTE[5]}" "the pressed zoom cell"

# --- A menu command by keyboard and its file dialog -----------------------------------------
# File > Save As: the dialog takes the typed name, and the copy holds the painted texel.
e2e_menu alt+f a
e2e_choose_file "R8 File Save" "$E2E_WORK/COPY"
e2e_wait_for_main_title "VELTRIK - $E2E_WORK/COPY.R8"
[ "$(views_texel "$E2E_WORK/COPY.R8" $((zoomX + 3)) $((zoomY + 11)))" = 5 ] ||
    e2e_fail "COPY.R8 does not hold the painted texel"
[ "$(cmp -l "$original" "$E2E_WORK/COPY.R8" | wc -l)" = 1 ] || e2e_fail "COPY.R8 differs from the texture in more than the painted texel"

# --- A message box answered by keyboard ----------------------------------------------------
# A file one byte too long: the "R8 File Read" box, closed with Enter.
e2e_menu alt+f o
e2e_choose_file "R8 File Open" "$E2E_WORK/LONG.R8"
e2e_wait_for_window_title "^R8 File Read\$"
e2e_key Return
e2e_wait_for_no_window_title "^R8 File Read\$"
e2e_main_title_is "VELTRIK - $E2E_WORK/COPY.R8" || e2e_fail "after refusing LONG.R8 the title is \"$(e2e_main_title)\""

# --- A dialog box and the help viewer --------------------------------------------------------
e2e_menu alt+h a
e2e_wait_for_window_title "^About Veltrik\$"
e2e_key Return
e2e_wait_for_no_window_title "^About Veltrik\$"

# F1 shows the contents; the viewer has the keyboard: Esc closes it.
e2e_focus_main
e2e_key F1
e2e_wait_for_window_title "^Contents - Veltrik Help\$"
e2e_key Escape
e2e_wait_for_no_window_title "Veltrik Help\$"

# --- The way out: the question about the changed texture, answered No ------------------------
e2e_click $(views_zoom_cell 5 5)
views_wait_for_client_pixel $(views_zoom_cell 5 5) "${VIEWS_PALETTE[5]}" "the second pressed zoom cell"
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
e2e_key n
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit and No gave exit code $E2E_EXIT_CODE, not 0"
[ "$(cmp -l "$original" "$E2E_WORK/COPY.R8" | wc -l)" = 1 ] || e2e_fail "No in the question saved the second texel"

# The close button of the title bar ends an unchanged editor at once.
e2e_start_editor "$E2E_WORK/COPY.R8"
e2e_wait_for_main_title "VELTRIK - $E2E_WORK/COPY.R8"
e2e_close_by_window_manager
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "the title bar's close gave exit code $E2E_EXIT_CODE, not 0"
e2e_pass
