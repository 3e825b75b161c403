# Unsaved work survives a lost session: SIGTERM, SIGHUP, SIGINT and a killed X server each leave a recovery copy, which the next start names once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

# Job control: the editor is then started in a process group of its own, with
# SIGINT caught, not ignored as a non-interactive shell leaves it for a background job.
set -m

views_texture_to_paint

# A press on the overview at (200, 300) chooses the zoom block; one click
# paints zoom cell (3, 4) in colour 195, which that texel does not have.
overviewPress="200 300"
read -r zoomOriginX zoomOriginY <<<"$(views_zoom_origin $overviewPress)"
colour=195
paintedX=$((zoomOriginX + 3))
paintedY=$((zoomOriginY + 15 - 4))
expected="$E2E_TMP/expected.R8"
cp "$original" "$expected"
printf "\\$(printf '%03o' "$colour")" |
    dd of="$expected" bs=1 seek=$((paintedY * 256 + paintedX)) conv=notrunc status=none
cmp -s "$original" "$expected" && e2e_fail "the painted texel already had colour $colour"

# paint_one_texel: opens GRASS.R8 and paints the one texel, unsaved.
paint_one_texel() {
    e2e_start_editor "$texture"
    e2e_wait_for_main_title "VELTRIK - $texture"
    e2e_click $overviewPress
    e2e_click $(views_grid_cell "$colour")
    views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "${VIEWS_PALETTE[$colour]}" \
        "the swatch of colour $colour"
    e2e_click $(views_zoom_cell 3 4)
    views_wait_for_client_pixel $(views_zoom_cell 3 4) "${VIEWS_PALETTE[$colour]}" "zoom cell (3 4) painted"
}

# wait_for_quick_exit WHAT: the editor ends within five seconds.
wait_for_quick_exit() {
    local E2E_TIMEOUT=5
    e2e_wait_for_exit
    e2e_log "$1: the editor ended with exit code $E2E_EXIT_CODE"
}

# check_copy WHAT: the one recovery copy holds the painted texture, and its
# note names GRASS.R8; the texture itself is untouched.
check_copy() {
    local folder="$XDG_STATE_HOME/veltrik"
    [ -f "$folder/RECOVER1.R8" ] || e2e_fail "$1: no recovery copy; the folder holds: $(ls -A "$folder" 2>&1)"
    [ ! -e "$folder/RECOVER2.R8" ] || e2e_fail "$1: more than one recovery copy"
    cmp "$expected" "$folder/RECOVER1.R8" >&2 || e2e_fail "$1: the recovery copy is not the painted texture"
    grep -qxF "Original=$texture" "$folder/RECOVER1.INI" ||
        e2e_fail "$1: the copy's note does not name $texture: $(cat "$folder/RECOVER1.INI")"
    [ "$(stat -c %a "$folder")" = 700 ] || e2e_fail "$1: the recovery folder has mode $(stat -c %a "$folder")"
    cmp -s "$original" "$texture" || e2e_fail "$1: GRASS.R8 itself was changed"
}

# check_next_starts WHAT NAME: the next start shows the recovery box once; OK
# closes it, and the start after that shows none (File > Exit, which needs
# the main window free of boxes, ends it at once). The box is kept as
# recovery-box-NAME.png for a look with E2E_KEEP=1.
check_next_starts() {
    # The box comes before the main window can take the focus.
    (cd "$E2E_WORK" && exec "$E2E_EDITOR") >"$E2E_TMP/editor.out" 2>"$E2E_TMP/editor.err" &
    E2E_EDITOR_PID=$!
    e2e_wait_for_window_title "^R8 File Recovery\$"
    e2e_screenshot "$E2E_TMP/recovery-box-$2.png"
    e2e_key Return
    e2e_wait_for_no_window_title "^R8 File Recovery\$"
    e2e_wait_until "the editor's main window" e2e_find_main_window
    e2e_wait_until "the main window to take the focus" e2e_main_is_active
    grep -qxF "Announced=1" "$XDG_STATE_HOME/veltrik/RECOVER1.INI" ||
        e2e_fail "$1: the copy is not marked as announced: $(cat "$XDG_STATE_HOME/veltrik/RECOVER1.INI")"
    e2e_menu alt+f x
    e2e_wait_for_exit

    # A box would take the focus that e2e_start_editor waits for the main window
    # to have, and would hold back File > Exit.
    e2e_start_editor
    e2e_has_no_window "^R8 File Recovery\$" || e2e_fail "$1: the recovery box came again at the third start"
    e2e_menu alt+f x
    e2e_wait_for_exit
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "$1: the third start ended with exit code $E2E_EXIT_CODE"
}

e2e_start_display

for signal in TERM HUP INT; do
    export XDG_STATE_HOME="$E2E_TMP/state-$signal"
    paint_one_texel
    kill -s "$signal" "$E2E_EDITOR_PID"
    wait_for_quick_exit "SIG$signal"
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "SIG$signal: exit code $E2E_EXIT_CODE, not 0 as for a normal close"
    check_copy "SIG$signal"
    check_next_starts "SIG$signal" "$signal"
done

# SIGTERM while the Exit question waits for an answer: the copy is kept and
# the editor ends without saving over GRASS.R8.
export XDG_STATE_HOME="$E2E_TMP/state-question"
paint_one_texel
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
kill -s TERM "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM under the Exit question"
check_copy "SIGTERM under the Exit question"

# An editor with nothing to keep leaves no copy.
export XDG_STATE_HOME="$E2E_TMP/state-unmodified"
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"
kill -s TERM "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM, unmodified"
[ -z "$(ls -A "$XDG_STATE_HOME/veltrik" 2>/dev/null)" ] ||
    e2e_fail "an unmodified texture left: $(ls -A "$XDG_STATE_HOME/veltrik")"

# The X server goes away under the editor.
export XDG_STATE_HOME="$E2E_TMP/state-display"
paint_one_texel
kill -9 "$DISPLAY_XVFB_PID"
wait "$DISPLAY_XVFB_PID" 2>/dev/null
DISPLAY_XVFB_PID=""
wait_for_quick_exit "the killed X server"
grep -q "X11 connection broke" "$E2E_TMP/editor.err" ||
    e2e_log "the editor said on losing the display: $(cat "$E2E_TMP/editor.err")"
check_copy "the killed X server"
e2e_kill "$DISPLAY_WM_PID"
DISPLAY_WM_PID=""
e2e_start_display
check_next_starts "the killed X server" display

e2e_pass
