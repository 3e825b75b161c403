# Modal boxes keep the keyboard when the window behind them is clicked, also with no window manager.
source "$(dirname "$0")/lib.sh"

e2e_start_display --no-window-manager
e2e_make_palette "$E2E_WORK/GREY.PAL"
e2e_make_texture "$E2E_WORK/GRASS.R8" 7
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"
e2e_start_editor GRASS.R8
e2e_wait_for_main_title "VELTRIK - GRASS.R8"

# A changed texture: zoom block from the overview, a colour from the grid, a texel painted.
e2e_click 100 100
e2e_click 600 100
e2e_click 600 400

# File > Exit asks first. A click on the main window behind the question
# must leave the keyboard with the question: Esc then answers Cancel.
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
e2e_click 20 20
e2e_key Escape
e2e_wait_for_no_window_title "^Exit Confirmation\$"
e2e_editor_running || e2e_fail "Cancel in the save question ended the program"

# The same with the About box, a dialog box: Enter still reaches its button.
e2e_menu alt+h a
e2e_wait_for_window_title "^About Veltrik\$"
e2e_click 20 20
e2e_key Return
e2e_wait_for_no_window_title "^About Veltrik\$"

# The keyboard is back with the main window: File > Exit, No, and the program ends.
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
e2e_key n
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit and No gave exit code $E2E_EXIT_CODE, not 0"
e2e_pass
