# The shortcut keys in the real window: Ctrl+S saves, Ctrl+Z undoes (and does nothing while Undo is greyed), Ctrl+Shift+S and Ctrl+O go through their dialogs, Ctrl+Q ends; in help mode a key shows its topic, under a box it does nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

# The checks are on the files the editor writes, its settings and its exit
# code; only these helpers ask the window system where the windows are,
# through lib.sh, which answers under X11 and, with KEYS_DISPLAY=--wayland
# (test_keys_wayland.sh), under weston.

# keys_to_main KEY...: key strokes into the main window.
keys_to_main() {
    e2e_focus_main
    e2e_key "$@"
}

# keys_wait_for_window TITLE / keys_wait_for_no_window TITLE: a box, dialog
# or help viewer titled exactly TITLE (a regular expression) is up / gone.
keys_wait_for_window() { e2e_wait_for_window_title "$1"; }
keys_wait_for_no_window() { e2e_wait_for_no_window_title "$1"; }
keys_window_is_up() { e2e_has_window "$1"; }

# keys_close_help: closes the help viewer with Esc.
keys_close_help() {
    e2e_activate_window "$E2E_WINDOW"
    e2e_key Escape
    keys_wait_for_no_window "Veltrik Help\$"
}

# --- Files --------------------------------------------------------------------------------

views_texture_to_paint
water="$E2E_WORK/WATER.R8"
copy="$E2E_WORK/COPY.R8"
e2e_make_texture "$water" 9

# The overview press at (200, 300) chooses the zoom block at (92, 97): zoom
# cell (i, j) shows texel (92 + i, 112 - j). Colour 195 is in none of its texels.
overviewPress="200 300"
read -r zoomOriginX zoomOriginY <<<"$(views_zoom_origin $overviewPress)"
colour=195
paint="${VIEWS_PALETTE[$colour]}"

# modified_time FILE: when FILE was last written, to the nanosecond.
modified_time() { stat -c %y "$1"; }

# save_by_key FILE: Ctrl+S, and waits until FILE has been written.
save_by_key() {
    local savedFile="$1" savedBefore
    savedBefore="$(modified_time "$1")"
    keys_to_main ctrl+s
    e2e_wait_until "Ctrl+S to write $1" eval '[ "$(modified_time "$savedFile")" != "$savedBefore" ]'
}

# paint_cell I J: a click that paints zoom cell (I, J) in the colour.
paint_cell() {
    e2e_click $(views_zoom_cell "$1" "$2")
    views_wait_for_client_pixel $(views_zoom_cell "$1" "$2") "$paint" "zoom cell ($1 $2) painted by a click"
}

# expect_painted WHAT FILE "I J"...: FILE differs from the original texture
# in exactly the texels of the cells given, which have the colour.
expect_painted() {
    local what="$1" file="$2" cell x y found expected
    shift 2
    found="$(cmp -l "$original" "$file")"
    expected="$(for cell in "$@"; do
        read -r x y <<<"$cell"
        x=$((zoomOriginX + x)) y=$((zoomOriginY + 15 - y))
        printf '%d %o %o\n' $((y * 256 + x + 1)) "$(views_texel "$original" "$x" "$y")" "$colour"
    done | sort -n)"
    [ "$found" = "$expected" ] ||
        e2e_fail "$what: $file differs from the original in (offset from 1, old, new, octal):"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
}

e2e_start_display "${KEYS_DISPLAY:-}"
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"

# Nothing to undo yet: Undo is greyed and Ctrl+Z does nothing; the Ctrl+S
# behind it writes the texture as it came.
keys_to_main ctrl+z
save_by_key "$texture"
cmp "$original" "$texture" >&2 || e2e_fail "Ctrl+Z with nothing to undo changed the texture"

# Ctrl+S saves a painted texel.
e2e_click $overviewPress
e2e_click $(views_grid_cell "$colour")
views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "$paint" "the swatch of colour $colour"
paint_cell 0 0
save_by_key "$texture"
expect_painted "after painting and Ctrl+S" "$texture" "0 0"

# Ctrl+Z undoes it; saved again, the file is the original.
keys_to_main ctrl+z
read -r x y <<<"$(views_zoom_cell 0 0)"
views_wait_for_client_pixel "$x" "$y" "${VIEWS_PALETTE[$(views_texel "$original" "$zoomOriginX" $((zoomOriginY + 15)))]}" \
    "zoom cell (0 0) after Ctrl+Z"
save_by_key "$texture"
cmp "$original" "$texture" >&2 || e2e_fail "after Ctrl+Z and Ctrl+S the texture is not the original"

# In help mode Ctrl+S shows the Save topic and saves nothing; help mode is then
# over, so the next Ctrl+S saves.
paint_cell 1 1
before="$(modified_time "$texture")"
keys_to_main shift+F1 ctrl+s
keys_wait_for_window "^Save - Veltrik Help\$"
[ "$(modified_time "$texture")" = "$before" ] || e2e_fail "Ctrl+S in help mode wrote the texture"
keys_window_is_up "^R8 File Save\$" && e2e_fail "Ctrl+S in help mode opened the Save dialog"
keys_close_help
save_by_key "$texture"
expect_painted "after Ctrl+S once help mode was over" "$texture" "1 1"

# Ctrl+Shift+S is Save As: the dialog, then the new file; the old one stays.
# Ctrl+Q under the dialog does nothing to the main window (it would ask
# whether to save the changed texture).
paint_cell 2 2
grassBefore="$(e2e_checksum "$texture")"
keys_to_main ctrl+shift+s
keys_wait_for_window "^R8 File Save\$"
e2e_key ctrl+q
e2e_choose_file "R8 File Save" "$copy"
keys_window_is_up "^Exit Confirmation\$" && e2e_fail "Ctrl+Q under the Save dialog reached the main window"
e2e_editor_running || e2e_fail "Ctrl+Q under the Save dialog ended the editor"
e2e_wait_for_main_title "VELTRIK - $copy"
expect_painted "the texture saved by Ctrl+Shift+S" "$copy" "1 1" "2 2"
[ "$(e2e_checksum "$texture")" = "$grassBefore" ] || e2e_fail "Ctrl+Shift+S also wrote $texture"

# While a box is up, keys do nothing to the main window: Ctrl+Q asks whether
# to save, and Ctrl+S, Ctrl+Shift+S and Ctrl+O under the question neither save
# nor open a dialog. Esc (Cancel) keeps the editor running.
paint_cell 3 3
copyBefore="$(modified_time "$copy")"
keys_to_main ctrl+q
keys_wait_for_window "^Exit Confirmation\$"
e2e_key ctrl+s ctrl+shift+s ctrl+o Escape
keys_wait_for_no_window "^Exit Confirmation\$"
e2e_editor_running || e2e_fail "Cancel in the question of Ctrl+Q ended the editor"
for dialog in "R8 File Save" "R8 File Open"; do
    keys_window_is_up "^$dialog\$" && e2e_fail "a key under the question opened $dialog"
done
[ "$(modified_time "$copy")" = "$copyBefore" ] || e2e_fail "a key under the question saved $copy"

# Ctrl+O: the save question (No), then the Open dialog; the texture opened is
# remembered for the next run.
keys_to_main ctrl+o
keys_wait_for_window "^Open Confirmation\$"
e2e_key n
e2e_choose_file "R8 File Open" "$water"
e2e_wait_for_main_title "VELTRIK - $water"
grep -qxF "Last R8 File=$water" "$XDG_CONFIG_HOME/veltrik/VELTRIK.INI" ||
    e2e_fail "after Ctrl+O the settings do not name WATER.R8: $(cat "$XDG_CONFIG_HOME/veltrik/VELTRIK.INI")"
[ "$(modified_time "$copy")" = "$copyBefore" ] || e2e_fail "No in the question of Ctrl+O saved $copy"

# Ctrl+Q with nothing unsaved ends the editor at once, with exit code 0.
keys_to_main ctrl+q
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "Ctrl+Q gave exit code $E2E_EXIT_CODE, not 0"

e2e_pass
