# Editing as a user does it: choose a zoom block and a colour, paint by dragging, Undo, Save, a cancelled fill, the question at Exit.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

views_texture_to_paint

# A press on the overview at (200, 300) chooses the zoom block at (92, 97):
# zoom cell (i, j) then shows texel (92 + i, 112 - j). The colour is 195,
# which none of the texels painted below has.
overviewPress="200 300"
read -r zoomOriginX zoomOriginY <<<"$(views_zoom_origin $overviewPress)"
colour=195
paint="${VIEWS_PALETTE[$colour]}"

# cell_texel I J: the texel that zoom cell (I, J) shows, "X Y".
cell_texel() {
    echo "$((zoomOriginX + $1)) $((zoomOriginY + 15 - $2))"
}

# drag_cells "I J"...: one drag through the zoom cells given, in order.
drag_cells() {
    local cell points=()
    for cell in "$@"; do points+=($(views_zoom_cell $cell)); done
    views_drag_paint "$paint" "${points[@]}"
}

# expect_differences "I J"...: the differences cmp -l should find between the
# original and the saved file: the cells' texels, now of the colour.
expect_differences() {
    local cell x y
    for cell in "$@"; do
        read -r x y <<<"$(cell_texel $cell)"
        printf '%d %o %o\n' $((y * 256 + x + 1)) "$(views_texel "$original" "$x" "$y")" "$colour"
    done | sort -n
}

# save_and_wait: File > Save, and waits until the file has been written.
save_and_wait() {
    local before
    before="$(stat -c %y "$texture")"
    e2e_menu alt+f s
    e2e_wait_until "File > Save to write $texture" eval '[ "$(stat -c %y "$texture")" != "$before" ]'
}

# check_saved WHAT "I J"...: the file on disk differs from the original in
# exactly the texels of the cells given.
check_saved() {
    local what="$1" found expected
    shift
    found="$(cmp -l "$original" "$texture")"
    expected="$(expect_differences "$@")"
    [ "$found" = "$expected" ] ||
        e2e_fail "$what: the file differs from the original in (offset from 1, old, new, octal):"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
}

e2e_start_display
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"

# Choose the zoom block and the colour.
e2e_click $overviewPress
e2e_click $(views_grid_cell "$colour")
views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "$paint" "the swatch of colour $colour"

# One drag paints three cells in a row; Edit > Undo brings all three back.
firstPaint=("4 5" "5 5" "6 5")
drag_cells "${firstPaint[@]}"
e2e_menu alt+e u
for cell in "${firstPaint[@]}"; do
    read -r x y <<<"$(cell_texel $cell)"
    views_wait_for_client_pixel $(views_zoom_cell $cell) "${VIEWS_PALETTE[$(views_texel "$original" "$x" "$y")]}" \
        "zoom cell ($cell) after Undo"
done

# Paint three cells in a column and save: the file differs from the original
# in exactly those three texels, the undone ones back as they were.
secondPaint=("10 2" "10 3" "10 4")
drag_cells "${secondPaint[@]}"
save_and_wait
check_saved "after painting, Undo, painting again and Save" "${secondPaint[@]}"

# Edit > Fill Entire File answered with Cancel changes nothing: saved again,
# the file is what it was.
e2e_menu alt+e f f Return
e2e_wait_for_window_title "^Fill entire file\$"
e2e_key Escape
e2e_wait_for_no_window_title "^Fill entire file\$"
save_and_wait
check_saved "after Fill Entire File was cancelled" "${secondPaint[@]}"

# One more texel, not saved: File > Exit asks first. Cancel keeps the editor
# running; No ends it with the change thrown away.
e2e_click $(views_zoom_cell 0 0)
views_wait_for_client_pixel $(views_zoom_cell 0 0) "$paint" "zoom cell (0 0) painted by a click"
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
e2e_key Escape
e2e_wait_for_no_window_title "^Exit Confirmation\$"
e2e_editor_running || e2e_fail "Cancel in the Exit question ended the editor"

e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
e2e_key n
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "No in the Exit question gave exit code $E2E_EXIT_CODE, not 0"
check_saved "after No in the Exit question" "${secondPaint[@]}"

e2e_pass
