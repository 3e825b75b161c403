# Texture documents as a user meets them: a texture from the command line, Save As and Open through the real dialogs, a refused file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

e2e_start_display

grass="$E2E_WORK/GRASS.R8"
views_make_texture "$grass"
views_make_palette "$E2E_WORK/COLOURS.PAL"
e2e_make_texture "$E2E_WORK/WATER.R8" 9
{ cat "$grass"; printf x; } >"$E2E_WORK/LONG.R8"
e2e_settings "Palette Name" "$E2E_WORK/COLOURS.PAL"
grassBefore="$(e2e_checksum "$grass")"

# A texture named on the command line opens at once, its path in the title.
e2e_start_editor "$grass"
e2e_wait_for_main_title "VELTRIK - $grass"

# Save As, typing a name without its extension: the dialog adds ".R8", the
# document takes the new name and the file holds the texture byte for byte.
e2e_menu alt+f a
e2e_choose_file "R8 File Save" "$E2E_WORK/COPY"
e2e_wait_for_main_title "VELTRIK - $E2E_WORK/COPY.R8"
[ -e "$E2E_WORK/COPY.R8" ] || e2e_fail "Save As wrote no COPY.R8; the folder holds: $(ls "$E2E_WORK")"
cmp "$grass" "$E2E_WORK/COPY.R8" >&2 || e2e_fail "COPY.R8 is not GRASS.R8 byte for byte"
[ "$(e2e_checksum "$grass")" = "$grassBefore" ] || e2e_fail "Save As changed the original GRASS.R8"

# Open through the dialog: the new texture and its path in the title, and the
# path remembered for the next run.
e2e_menu alt+f o
e2e_choose_file "R8 File Open" "$E2E_WORK/WATER.R8"
e2e_wait_for_main_title "VELTRIK - $E2E_WORK/WATER.R8"
views_read_palette "$E2E_WORK/COLOURS.PAL"
waterColour="${VIEWS_PALETTE[9]}"
views_wait_for_client_pixel 300 300 "$waterColour" "the overview of WATER.R8 (index 9)"
grep -qxF "Last R8 File=$E2E_WORK/WATER.R8" "$XDG_CONFIG_HOME/veltrik/VELTRIK.INI" ||
    e2e_fail "the settings do not remember WATER.R8: $(cat "$XDG_CONFIG_HOME/veltrik/VELTRIK.INI")"

# A file one byte too long is refused with the "R8 File Read" box; OK closes
# it and the document stays what it was.
e2e_menu alt+f o
e2e_choose_file "R8 File Open" "$E2E_WORK/LONG.R8"
e2e_wait_for_window_title "^R8 File Read\$"
e2e_key Return
e2e_wait_for_no_window_title "^R8 File Read\$"
e2e_editor_running || e2e_fail "the editor ended after refusing LONG.R8"
e2e_main_title_is "VELTRIK - $E2E_WORK/WATER.R8" ||
    e2e_fail "after refusing LONG.R8 the title is \"$(e2e_main_title)\""
views_wait_for_client_pixel 300 300 "$waterColour" "the overview of WATER.R8 after the refusal"

# Nothing was changed, so File > Exit ends at once with exit code 0.
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE, not 0"
[ "$(e2e_checksum "$grass")" = "$grassBefore" ] || e2e_fail "GRASS.R8 changed on disk"

e2e_pass
