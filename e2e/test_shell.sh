# The main window as a user meets it: title, menus, About box, help mode, and both ways out.
source "$(dirname "$0")/lib.sh"

e2e_start_display

# --- First run: no document ---------------------------------------------------------
e2e_start_editor
e2e_wait_for_main_title "Veltrik"

# The menu bar holds File, Edit and Help, each reached by its mnemonic.
for menu in "f File" "e Edit" "h Help"; do
    read -r letter name <<<"$menu"
    e2e_menu "alt+$letter"
    e2e_wait_for_window_title "^$name\$"
    e2e_key Escape Escape
    e2e_wait_for_no_window_title "^$name\$"
done

# Help > About opens the About box; Enter ("Yeah, so?") closes it, also after
# a click on the main window behind it (the box keeps the keyboard).
e2e_menu alt+h a
e2e_wait_for_window_title "^About Veltrik\$"
e2e_click 20 20
e2e_key Return
e2e_wait_for_no_window_title "^About Veltrik\$"
e2e_editor_running || e2e_fail "the editor ended with the About box"

# F1 shows the help contents; Help > Search for Help on... the search. The
# viewer is a window of its own that the window manager closes.
e2e_focus_main
e2e_key F1
e2e_wait_for_window_title "^Contents - Veltrik Help\$"
e2e_menu alt+h s
e2e_wait_for_window_title "^Search - Veltrik Help\$"
xdotool windowactivate --sync "$E2E_WINDOW" key alt+F4
e2e_wait_for_no_window_title "Veltrik Help\$"

# File > Exit ends the program with exit code 0.
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE, not 0"

# --- Second run: a document open, help mode -------------------------------------------
e2e_make_palette "$E2E_WORK/GREY.PAL"
texture="$E2E_WORK/MY GRASS.R8"
e2e_make_texture "$texture" 7
touch -d '2001-02-03 04:05:06' "$texture"
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"
before="$(e2e_checksum "$texture") $(stat -c %Y "$texture")"

# The arguments are one command line: two words name the one file "MY GRASS.R8".
e2e_start_editor MY GRASS.R8
e2e_wait_for_main_title "VELTRIK - MY GRASS.R8"
# The overview at the client's origin shows the texture: palette entry 7 of the grey ramp.
e2e_wait_for_client_pixel 0 0 "7 7 7"
e2e_wait_for_client_pixel 255 255 "7 7 7"

# Shift+F1, then File > Save: the help viewer shows the Save topic and nothing is saved.
e2e_focus_main
e2e_key shift+F1
e2e_menu alt+f s
e2e_wait_for_window_title "^Save - "
after="$(e2e_checksum "$texture") $(stat -c %Y "$texture")"
[ "$before" = "$after" ] || e2e_fail "Save in help mode touched the texture ($before -> $after)"
e2e_has_no_window "^R8 File Save\$" || e2e_fail "Save in help mode opened the Save dialog"
[ -z "$(ls "$E2E_WORK" | grep -v -e '^MY GRASS.R8$' -e '^GREY.PAL$')" ] ||
    e2e_fail "Save in help mode wrote a file: $(ls "$E2E_WORK")"

# The window manager's close ends the program with exit code 0 (the texture is unchanged).
e2e_close_by_window_manager
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "the window manager's close gave exit code $E2E_EXIT_CODE, not 0"

e2e_pass
