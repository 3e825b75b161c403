# Saving safely with the real editor: under a file-size limit the failed write is reported with the old file and the changes kept and no temporary left; a texture another program changed is saved over only on Yes; Save As onto the palette in use is refused; a copy back killed part way is named at the next start.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

e2e_start_display

texture="$E2E_WORK/GRASS.R8"
e2e_make_texture "$texture" 9
e2e_make_palette "$E2E_WORK/GREY.PAL"
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"
before="$(e2e_checksum "$texture")"

# The limit binds the editor alone. SIGXFSZ is put back to its default first,
# so that only the editor's own handling can keep it alive past the limit.
editor="$E2E_EDITOR"
E2E_EDITOR=env
e2e_start_editor --default-signal=XFSZ prlimit --fsize=32768 -- "$editor" "$texture"
E2E_EDITOR="$editor"
e2e_wait_for_main_title "VELTRIK - $texture"

# A press on the overview chooses a zoom block, one on the grid the colour
# 255 (white), and a click on a zoom cell paints it: the texture is modified.
e2e_click 200 300
e2e_click $(views_grid_cell 255)
e2e_click $(views_zoom_cell 0 0)
views_wait_for_client_pixel $(views_zoom_cell 0 0) "255 255 255" "zoom cell (0 0) painted white"

# Save: the write stops at 32 KiB, and the editor says so in its write-error box.
e2e_menu alt+f s
e2e_wait_for_window_title "^R8 File Write\$"
e2e_editor_running || e2e_fail "the editor died at the save (SIGXFSZ?)"
[ "$(e2e_checksum "$texture")" = "$before" ] || e2e_fail "the failed save changed GRASS.R8"
leftovers="$(ls -A "$E2E_WORK" | grep -vxF -e GRASS.R8 -e GREY.PAL || true)"
[ -z "$leftovers" ] || e2e_fail "the failed save left: $leftovers"
e2e_key Return
e2e_wait_for_no_window_title "^R8 File Write\$"

# The changes are kept: the editor still runs, and Exit asks about them.
e2e_editor_running || e2e_fail "the editor ended after the report"
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
e2e_key n
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "Exit gave exit code $E2E_EXIT_CODE, not 0"
[ "$(e2e_checksum "$texture")" = "$before" ] || e2e_fail "GRASS.R8 changed on disk"

# Another program replaces the texture while the editor has it open and
# modified: Save asks first. No leaves the other program's file, Yes saves.
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"
e2e_click 200 300
e2e_click $(views_grid_cell 255)
e2e_click $(views_zoom_cell 0 0)
views_wait_for_client_pixel $(views_zoom_cell 0 0) "255 255 255" "zoom cell (0 0) painted white"
e2e_make_texture "$E2E_WORK/THEIRS.R8" 4
mv "$E2E_WORK/THEIRS.R8" "$texture"
theirs="$(e2e_checksum "$texture")"

e2e_menu alt+f s
e2e_wait_for_window_title "^R8 File Write\$"
e2e_key n
e2e_wait_for_no_window_title "^R8 File Write\$"
[ "$(e2e_checksum "$texture")" = "$theirs" ] || e2e_fail "No to the question still wrote over the other program's file"

e2e_menu alt+f s
e2e_wait_for_window_title "^R8 File Write\$"
e2e_key y
e2e_wait_for_no_window_title "^R8 File Write\$"
e2e_wait_until "Yes to write the texture" eval '[ "$(e2e_checksum "$texture")" != "$theirs" ]'
[ "$(views_texel "$texture" 92 112)" = 255 ] || e2e_fail "the saved texture lacks the painted texel"

# Saved, so Exit ends at once.
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "Exit after the save gave exit code $E2E_EXIT_CODE, not 0"

# Save As onto the palette file in use: the dialog's own replace question is
# answered Yes, and the editor then refuses with its box naming the palette;
# the palette keeps its colours and the document its name.
palette="$E2E_WORK/GREY.PAL"
paletteBefore="$(e2e_checksum "$palette")"
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"
e2e_menu alt+f a
e2e_wait_for_window_title "^R8 File Save\$"
e2e_key ctrl+a
e2e_type "$palette"
e2e_key Return
e2e_wait_until "the dialog's replace question" eval '[ "$(e2e_find_window "^R8 File Save\$" | wc -l)" -ge 2 ]'
e2e_key alt+y
e2e_wait_for_window_title "^R8 File Write\$"
e2e_key Return
e2e_wait_for_no_window_title "^R8 File Write\$"
[ "$(e2e_checksum "$palette")" = "$paletteBefore" ] || e2e_fail "Save As wrote over the palette in use"
e2e_main_title_is "VELTRIK - $texture" || e2e_fail "the document took the palette's name: $(e2e_main_title)"
e2e_menu alt+f x
e2e_wait_for_exit

# A copy back killed part way: the saves of a texture with a second name are
# made by the editor's own core in the test helper, which is killed at random
# moments until one leaves its backup behind; another program then writes the
# texture. The next start of the editor names it and where its old bytes
# are, once; they are there, the texture is as the other program left it.
if [ -n "${VELTRIK_SAVE_HELPER:-}" ]; then
    export XDG_STATE_HOME="$E2E_TMP/state"
    state="$XDG_STATE_HOME/veltrik"  # the helper's recovery folder, as the editor's
    saves="$state/saves"
    mkdir -p "$state"
    killed="$E2E_WORK/KILLED.R8"
    e2e_make_texture "$killed" 3
    ln "$killed" "$E2E_WORK/KILLED-LINK.R8"
    # A record .NAME.save beside its backup NAME: killed after the old bytes
    # were kept and before they were let go.
    backup=""
    for try in $(seq 1 200); do
        XDG_STATE_HOME="$state" "$VELTRIK_SAVE_HELPER" save "$killed" 7 0 >/dev/null &
        sleep "0.00$((RANDOM % 9 + 1))"
        kill -KILL $! 2>/dev/null
        wait $! 2>/dev/null || true
        for record in "$saves"/.*.save; do
            [ -f "$record" ] || continue
            name="$(basename "$record" .save)"
            [ -f "$saves/${name#.}" ] && backup="$saves/${name#.}"
        done
        [ -n "$backup" ] && break
    done
    [ -n "$backup" ] || e2e_fail "no kill of 200 left a backup: $(ls -A "$saves")"
    kept="$(e2e_checksum "$backup")"
    e2e_make_texture "$E2E_WORK/THEIRS.R8" 5
    cp "$E2E_WORK/THEIRS.R8" "$killed"  # in place: the second name sees it too
    theirs="$(e2e_checksum "$killed")"

    e2e_start_editor_past_box "R8 File Write" "$E2E_TMP/interrupted-save-box.png"
    [ "$(e2e_checksum "$backup")" = "$kept" ] || e2e_fail "the old texture's backup changed"
    [ "$(e2e_checksum "$killed")" = "$theirs" ] || e2e_fail "the other program's texture was written over"
    [ "$(ls -A "$saves" | grep -c '\.save$')" = 0 ] || e2e_fail "the told save's record is left: $(ls -A "$saves")"
    e2e_menu alt+f x
    e2e_wait_for_exit
    e2e_start_editor
    e2e_has_no_window "^R8 File Write\$" || e2e_fail "the interrupted save was named again at the next start"
    e2e_menu alt+f x
    e2e_wait_for_exit
fi

e2e_pass
