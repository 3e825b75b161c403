# The window among the desktop's others: its class, resizing and maximising, its boxes' frames and places, the help viewer, the command line.
source "$(dirname "$0")/lib.sh"

# Differing pixels between two pictures of one size.
pixels_differing() {
    /usr/bin/compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

client_size() { local x y w h; read -r x y w h <<<"$(e2e_client_geometry)"; echo "$w $h"; }
client_size_is_not() { [ "$(client_size)" != "$1" ]; }
client_corner_is_grey() {
    local w h
    read -r w h <<<"$(client_size)"
    e2e_client_pixel_is $((w - 1)) $((h - 1)) "128 128 128"
}

# The views keep every pixel where it was, and the rest of the client area is the class grey.
check_views_kept() {
    local what="$1"
    e2e_wait_until "the client area to take the new size ($what)" client_size_is_not "$size"
    e2e_wait_until "the grown client area to be grey ($what)" client_corner_is_grey
    e2e_client_shot "$E2E_TMP/after.png" "$width" "$height"
    local differing
    differing="$(pixels_differing "$E2E_TMP/before.png" "$E2E_TMP/after.png")"
    [ "$differing" = 0 ] || e2e_fail "$what moved or changed $differing pixels of the views"
}

# caption_ink WINDOW: how wide the caption's letters are in the title bar of
# the window, activated (white letters; the frame's buttons are not as white).
caption_ink() {
    local x y w h left right top bottom extents shot="$E2E_TMP/title.png"
    xdotool windowactivate --sync "$1"
    e2e_wait_until "the frame of window $1" e2e_frame_extents "$1"
    read -r x y w h <<<"$(e2e_frame_geometry "$1")"
    read -r left right top bottom <<<"$(e2e_frame_extents "$1")"
    e2e_screenshot "$shot"
    /usr/bin/convert "$shot" -crop "${w}x$top+$x+$y" +repage -colorspace gray -threshold 99% \
        -format '%@' info: | cut -dx -f1
}

# Centre of a rectangle "X Y W H", doubled to stay in whole numbers.
doubled_centre() { local x y w h; read -r x y w h <<<"$1"; echo "$((2 * x + w)) $((2 * y + h))"; }

# check_help_on_screen SCREEN_WIDTH SCREEN_HEIGHT: the viewer lies wholly on the screen.
check_help_on_screen() {
    local x y w h
    e2e_wait_until "the help viewer's frame" e2e_frame_extents "$E2E_WINDOW"
    read -r x y w h <<<"$(e2e_frame_geometry "$E2E_WINDOW")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$1" ] && [ $((y + h)) -le "$2" ] ||
        e2e_fail "the help viewer at $x,$y ${w}x$h is not wholly on the $1 x $2 screen"
}

e2e_make_palette "$E2E_WORK/GREY.PAL"
e2e_make_texture "$E2E_WORK/A.R8" 7
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"

# --- On a 1024 x 768 screen --------------------------------------------------------------
e2e_start_display
e2e_start_editor A.R8
e2e_wait_for_main_title "VELTRIK - A.R8"
e2e_wait_for_client_pixel 0 0 "7 7 7"

# The class docks match against the desktop entry.
class="$(xprop -id "$E2E_FRAME" WM_CLASS | sed -n 's/.*= *//p')"
[ "$class" = '"org.veltrik.Veltrik", "org.veltrik.Veltrik"' ] || e2e_fail "WM_CLASS is $class"
e2e_allowed_actions "$E2E_FRAME" | grep -qx MAXIMIZE_HORZ || e2e_fail "the main window cannot be maximised"

# The About box: centred on the client area by its real frame, and only a close button.
e2e_menu alt+h a
e2e_wait_for_window_title "^About Veltrik\$"
about="$E2E_WINDOW"
e2e_wait_until "the About box's frame" e2e_frame_extents "$about"
read -r cx cy <<<"$(doubled_centre "$(e2e_client_geometry)")"
read -r ax ay <<<"$(doubled_centre "$(e2e_frame_geometry "$about")")"
dx=$((ax - cx)) dy=$((ay - cy))
e2e_log "About box centre off by (${dx}/2, ${dy}/2) pixels"
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
    e2e_fail "the About box's centre is (${dx}/2, ${dy}/2) pixels away from the client area's"
if e2e_allowed_actions "$about" | grep -q MAXIMIZE; then e2e_fail "the About box can be maximised"; fi
e2e_key Return
e2e_wait_for_no_window_title "^About Veltrik\$"

# The help viewer: on the screen, back after being minimised, closed by Esc.
e2e_focus_main
e2e_key F1
e2e_wait_for_window_title "^Contents - Veltrik Help\$"
check_help_on_screen 1024 768
help="$E2E_WINDOW"
xdotool windowminimize "$help"
e2e_wait_until "the help viewer to be minimised" bash -c "! xwininfo -id $help | grep -q IsViewable"
e2e_focus_main
e2e_key F1
e2e_wait_until "the minimised help viewer to come back" e2e_is_viewable "$help"
check_help_on_screen 1024 768
xdotool windowactivate --sync "$help" key Escape
e2e_wait_for_no_window_title "Veltrik Help\$"

# A resize, then a maximise: the views stay where they were, the new area is grey.
read -r width height <<<"$(client_size)"
size="$width $height"
e2e_client_shot "$E2E_TMP/before.png" "$width" "$height"
read -r fx fy fw fh <<<"$(e2e_frame_geometry "$E2E_FRAME")"
xdotool windowsize "$E2E_FRAME" $((width + 100)) $((height + 60))
check_views_kept "a resize"
size="$(client_size)"
read -r fx fy fw fh <<<"$(e2e_frame_geometry "$E2E_FRAME")"
xdotool mousemove --sync $((fx + fw / 2)) $((fy + 8)) click --repeat 2 --delay 80 1
check_views_kept "a maximise"
read -r mw mh <<<"$(client_size)"
[ "$mw" -gt 1000 ] || e2e_fail "the maximised window's client area is only $mw wide"
e2e_menu alt+f x
e2e_wait_for_exit

# --- A message box as wide as its caption --------------------------------------------------
# The palette named in the settings is too short: "Palette File Read" says
# "Error reading file", a text narrower than its caption. The window manager
# (openbox) cuts a caption too long for its title bar in the middle.
head -c 100 "$E2E_WORK/GREY.PAL" >"$E2E_WORK/SHORT.PAL"
e2e_settings "Palette Name" "$E2E_WORK/SHORT.PAL"
e2e_launch_editor A.R8
e2e_wait_for_window_title "^Palette File Read\$"
box="$E2E_WINDOW"
box_caption="$(caption_ink "$box")"
# The same caption on a window wide enough for it, as the window manager draws it.
display -title "Palette File Read" -size 500x40 xc:white &
reference_pid=$!
reference_window() { e2e_find_window '^Palette File Read$' | grep -vx "$box" | head -n 1; }
has_reference_window() { [ -n "$(reference_window)" ]; }
e2e_wait_until "a reference window" has_reference_window
reference="$(reference_window)"
full_caption="$(caption_ink "$reference")"
e2e_kill "$reference_pid"
e2e_log "the message box's caption is $box_caption pixels wide, in full $full_caption"
[ "$box_caption" -ge "$full_caption" ] ||
    e2e_fail "the message box's caption is cut: $box_caption of its $full_caption pixels show"
if e2e_allowed_actions "$box" | grep -q MAXIMIZE; then e2e_fail "the message box can be maximised"; fi
xdotool windowactivate --sync "$box" key Return
e2e_wait_for_no_window_title "^Palette File Read\$"
e2e_settings "Palette Name" "$E2E_WORK/GREY.PAL"
e2e_focus_main
e2e_menu alt+f x
e2e_wait_for_exit

# --- The command line is the program's --------------------------------------------------------
# "-reverse" is a path like any other: missing, the file-open error box says so.
e2e_launch_editor -reverse
e2e_wait_for_window_title "^R8 File Read\$"
xdotool windowactivate --sync "$E2E_WINDOW" key Return
e2e_wait_for_no_window_title "^R8 File Read\$"
# There, it is loaded; and the menu bar reads from the left, File first.
e2e_menu alt+f x
e2e_wait_for_exit
cp "$E2E_WORK/A.R8" "$E2E_WORK/-reverse"
e2e_start_editor -reverse
e2e_wait_for_main_title "VELTRIK - -reverse"
e2e_menu alt+f
e2e_wait_for_window_title "^File\$"
read -r menuX menuY menuW menuH <<<"$(e2e_geometry "$E2E_WINDOW")"
read -r ox oy <<<"$(e2e_client_origin)"
[ $((menuX - ox)) -lt 40 ] || e2e_fail "the File menu opens $((menuX - ox)) pixels from the window's left edge"
e2e_key Escape Escape
e2e_menu alt+f x
e2e_wait_for_exit
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "File > Exit gave exit code $E2E_EXIT_CODE"

# --- On a 640 x 480 screen, which the small layout's window overfills ----------------------------
e2e_stop_display
E2E_SCREEN=640x480x24 e2e_start_display
e2e_start_editor A.R8
e2e_wait_until "the window manager's frame" e2e_frame_extents "$E2E_FRAME"
read -r fx fy fw fh <<<"$(e2e_frame_geometry "$E2E_FRAME")"
xdotool mousemove --sync $((fx + fw / 2)) $((fy + 8)) click --repeat 2 --delay 80 1
frame_fits() {
    local x y w h
    read -r x y w h <<<"$(e2e_frame_geometry "$E2E_FRAME")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 640 ] && [ $((y + h)) -le 480 ]
}
e2e_wait_until "the maximised window to fit the 640 x 480 screen" frame_fits
e2e_menu alt+f x
e2e_wait_for_exit

# --- On a 1280 x 1024 screen -------------------------------------------------------------------
e2e_stop_display
E2E_SCREEN=1280x1024x24 e2e_start_display
e2e_start_editor A.R8
e2e_focus_main
e2e_key F1
e2e_wait_for_window_title "^Contents - Veltrik Help\$"
check_help_on_screen 1280 1024
e2e_pass
