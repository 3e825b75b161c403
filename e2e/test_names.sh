# File names that are not UTF-8: a texture so named opens and saves under its own bytes, and Save As never writes a file of another name.
source "$(dirname "$0")/lib.sh"

# The visible windows titled exactly "R8 File Save": the dialog, and the box it shows over itself.
save_windows() { e2e_find_window '^R8 File Save$' | wc -l; }
save_windows_are() { [ "$(save_windows)" = "$1" ]; }

# The folder's names, each byte that is not printable written as an escape.
folder_names() { (cd "$E2E_WORK" && ls -b); }

e2e_start_display

texture="$E2E_WORK/GRASS"$'\xff'".R8"
e2e_make_texture "$texture" 7
e2e_make_palette "$E2E_WORK/GREY.PAL"
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"
textureBefore="$(e2e_checksum "$texture")"
namesBefore="$(folder_names)"

e2e_start_editor "$texture"

# Save writes the texture under the very bytes of its name, and no other file.
e2e_menu alt+f s
e2e_wait_until "Save to rewrite GRASS\\377.R8" test "$texture" -nt "$E2E_WORK/GREY.PAL"
[ "$(folder_names)" = "$namesBefore" ] || e2e_fail "Save left the folder holding: $(folder_names)"
[ "$(e2e_checksum "$texture")" = "$textureBefore" ] || e2e_fail "Save changed the texture's bytes"

# Save As offers the name as Qt shows it, with U+FFFD for the byte: taking it
# as it stands is refused with a box over the dialog, which stays open.
e2e_menu alt+f a
e2e_wait_for_window_title '^R8 File Save$'
e2e_key Return
e2e_wait_until "the box refusing the altered name" save_windows_are 2
e2e_key Return
e2e_wait_until "the box to close and the dialog to stay" save_windows_are 1
e2e_key Escape
e2e_wait_for_no_window_title '^R8 File Save$'
[ "$(folder_names)" = "$namesBefore" ] || e2e_fail "the refused Save As left the folder holding: $(folder_names)"
[ "$(e2e_checksum "$texture")" = "$textureBefore" ] || e2e_fail "the refused Save As changed the texture"

# A name typed afresh in the same dialog is written as usual.
e2e_menu alt+f a
e2e_wait_for_window_title '^R8 File Save$'
e2e_key ctrl+a
e2e_type "$E2E_WORK/PLAIN"
e2e_key Return
e2e_wait_for_no_window_title '^R8 File Save$'
e2e_wait_for_main_title "VELTRIK - $E2E_WORK/PLAIN.R8"
cmp "$texture" "$E2E_WORK/PLAIN.R8" >&2 || e2e_fail "PLAIN.R8 is not the texture byte for byte"
[ "$(folder_names)" = "$(printf '%s\n' "$namesBefore" PLAIN.R8 | sort)" ] ||
    e2e_fail "after Save As the folder holds: $(folder_names)"

e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE, not 0"
e2e_pass
