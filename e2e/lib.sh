# Helpers for the end-to-end tests: a private X server and window manager, the editor, xdotool input.
#
# A test script is run as `bash e2e/test_NAME.sh path/to/veltrik`. It sources
# this file, which sets everything up in a fresh temporary folder and tears it
# down on any exit:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start_display                 # or: e2e_start_display --wayland
#   e2e_start_editor some.R8          # arguments go to the editor
#   e2e_menu alt+f Down Return        # keys, as a user types them
#   e2e_wait_for_exit; [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE"
#   e2e_pass
#
# Every wait has a timeout (E2E_TIMEOUT seconds, default 15) and fails the
# test with a message saying what it waited for. E2E_KEEP=1 keeps the
# temporary folder (screenshots, the editor's output) for a look afterwards.
#
# Under --wayland the editor runs as a client of weston, nested in the X
# server: the same helpers then find its windows and their titles in
# weston's scene graph, and pointer and keys still come from xdotool.

set -u
# shellcheck source=e2e/display.sh
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

E2E_EDITOR="${1:?usage: bash $0 path/to/veltrik}"
case "$E2E_EDITOR" in /*) ;; *) E2E_EDITOR="$PWD/$E2E_EDITOR" ;; esac
[ -x "$E2E_EDITOR" ] || { echo "FAIL: no editor executable at $E2E_EDITOR" >&2; exit 1; }

E2E_NAME="$(basename "$0" .sh)"
E2E_TIMEOUT="${E2E_TIMEOUT:-15}"
DISPLAY_TIMEOUT="$E2E_TIMEOUT"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/veltrik-$E2E_NAME.XXXXXX")"
E2E_WORK="$E2E_TMP/work"  # the editor's current folder; put test files here
mkdir -p "$E2E_WORK" "$E2E_TMP/home/.config" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"

# A private home, so settings never leak between runs or into the user's.
export HOME="$E2E_TMP/home"
export XDG_CONFIG_HOME="$E2E_TMP/home/.config"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER QT_SCALE_FACTOR QT_FONT_DPI
# The client area has no window of its own: the editor says where it lies.
export WIN16_TRACE_CLIENT=1

# For an editor built with the sanitizers (no effect on another build): the X
# keyboard library hands strndup a counted buffer with no terminating zero,
# which strict string checks take for an overflow, and leaks of libraries that
# are not ours are suppressed by name, so that the editor's own still count.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
E2E_LSAN_SUPPRESSIONS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan-suppressions.txt"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$E2E_LSAN_SUPPRESSIONS"

E2E_EDITOR_PID=""
E2E_EXIT_CODE=""
E2E_FRAME=""   # the editor's main window: its X window, or its Wayland surface's number
E2E_WINDOW=""  # the window e2e_wait_for_window_title found
E2E_WAYLAND=0  # 1 under weston

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

e2e_fail() {
    echo "FAIL [$E2E_NAME]: $*" >&2
    if [ -n "$DISPLAY_XVFB_PID" ]; then
        echo "  visible windows: $(e2e_window_titles | tr '\n' '|')" >&2
        import -window root "$E2E_TMP/failure.png" 2>/dev/null &&
            echo "  screen at failure: $E2E_TMP/failure.png" >&2
        E2E_KEEP=1
    fi
    for log in editor.out editor.err weston.log; do
        if [ -s "$E2E_TMP/$log" ]; then
            echo "  --- $log ---" >&2
            tail -n 20 "$E2E_TMP/$log" >&2
        fi
    done
    exit 1
}

e2e_pass() {
    echo "PASS [$E2E_NAME]" >&2
    exit 0
}

# e2e_kill PID: ends a process, with SIGKILL when it does not end within a second.
e2e_kill() { display_kill "$1"; }

e2e_cleanup() {
    e2e_kill "$E2E_EDITOR_PID"
    display_stop
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "  kept $E2E_TMP" >&2
    else
        rm -rf "$E2E_TMP"
    fi
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# e2e_wait_until DESCRIPTION COMMAND...: runs COMMAND until it succeeds.
e2e_wait_until() {
    local what="$1"
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out after ${E2E_TIMEOUT}s waiting for $what"
        sleep 0.05
    done
    return 0
}

# --- The display ---------------------------------------------------------------

# Starts Xvfb on a free display (E2E_SCREEN, default 1024x768x24) and openbox,
# and waits for both. With --no-window-manager only the X server runs: focus is
# then the editor's own. With --wayland weston runs in the X server instead,
# its screen 1000 x 720 (E2E_WESTON_SIZE, "WIDTH HEIGHT") at the X screen's
# origin, so that screen positions are the same in both.
E2E_WINDOW_MANAGER=1
e2e_start_display() {
    E2E_WINDOW_MANAGER=1
    E2E_WAYLAND=0
    case "${1:-}" in
    --no-window-manager) E2E_WINDOW_MANAGER=0 ;;
    --wayland) E2E_WAYLAND=1 ;;
    esac
    display_start_xvfb "$E2E_TMP" "${E2E_SCREEN:-1024x768x24}" || e2e_fail "no X server"
    if [ "$E2E_WAYLAND" = 1 ]; then
        local width height
        read -r width height <<<"${E2E_WESTON_SIZE:-1000 720}"
        display_start_weston "$E2E_TMP" "$width" "$height" || e2e_fail "weston did not start (see $E2E_TMP/weston.log)"
    elif [ "$E2E_WINDOW_MANAGER" = 1 ]; then
        display_start_openbox "$E2E_TMP" || e2e_fail "openbox did not start"
    fi
    return 0
}

# --- The editor ------------------------------------------------------------------

# e2e_start_editor [ARGS...]: starts the editor in $E2E_WORK and waits for its
# main window and client area to be visible.
e2e_start_editor() {
    (cd "$E2E_WORK" && exec "$E2E_EDITOR" "$@") >"$E2E_TMP/editor.out" 2>"$E2E_TMP/editor.err" &
    E2E_EDITOR_PID=$!
    E2E_EXIT_CODE=""
    e2e_wait_until "the editor's main window" e2e_find_main_window
    if [ "$E2E_WINDOW_MANAGER" = 1 ]; then
        e2e_wait_until "the main window to take the focus" e2e_main_is_active
    else
        xdotool windowfocus "$E2E_FRAME"
        e2e_wait_until "the main window to take the focus" e2e_main_has_focus
    fi
    return 0
}

# e2e_start_editor_past_box TITLE PNG: starts the editor with no texture when
# a box titled TITLE comes first, before the main window can take the focus;
# keeps the box as PNG, answers it with Return, and waits for the main window
# to take the focus.
e2e_start_editor_past_box() {
    (cd "$E2E_WORK" && exec "$E2E_EDITOR") >"$E2E_TMP/editor.out" 2>"$E2E_TMP/editor.err" &
    E2E_EDITOR_PID=$!
    E2E_EXIT_CODE=""
    e2e_wait_for_window_title "^$1\$"
    e2e_screenshot "$2"
    e2e_key Return
    e2e_wait_for_no_window_title "^$1\$"
    e2e_wait_until "the editor's main window" e2e_find_main_window
    e2e_wait_until "the main window to take the focus" e2e_main_is_active
}

e2e_main_is_active() {
    if [ "$E2E_WAYLAND" = 1 ]; then e2e_wayland_main_is_on_top; return; fi
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$E2E_FRAME" ]
}
# Without a window manager: the focus is on the frame.
e2e_main_has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$E2E_FRAME" ]
}

# Sets E2E_FRAME; fails (status 1) while the main window is not visible or has
# not yet said where its client area lies. Under X11 the main window is the
# editor's visible window that belongs to no other (its boxes and dialogs do);
# under weston, the first surface it made that is still shown.
e2e_find_main_window() {
    e2e_client_area >/dev/null || return 1
    local window
    if [ "$E2E_WAYLAND" = 1 ]; then
        window="$(e2e_wayland_views | awk -F'\t' -v pid="$E2E_EDITOR_PID" '$2 == pid {print $1}' | sort -n | head -n 1)"
        [ -n "$window" ] || return 1
        E2E_FRAME="$window"
        return 0
    fi
    for window in $(xdotool search --onlyvisible --pid "$E2E_EDITOR_PID" --name '.' 2>/dev/null); do
        xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'not found' || continue
        E2E_FRAME="$window"
        return 0
    done
    return 1
}

# e2e_client_area: "X Y WIDTH HEIGHT" of the client area in the main window's
# own area, the editor's last word on it.
e2e_client_area() {
    local line
    line="$(grep '^client-area ' "$E2E_TMP/editor.err" 2>/dev/null | tail -n 1)"
    [ -n "$line" ] || return 1
    echo "${line#client-area }"
}

# e2e_client_geometry: the client area on the screen, "X Y WIDTH HEIGHT".
e2e_client_geometry() {
    local fx fy x y w h
    if [ "$E2E_WAYLAND" = 1 ]; then
        read -r fx fy <<<"$(e2e_wayland_view "$E2E_FRAME" | cut -f4-5)"
    else
        read -r fx fy _ <<<"$(e2e_geometry "$E2E_FRAME")"
    fi
    read -r x y w h <<<"$(e2e_client_area)"
    echo "$((fx + x)) $((fy + y)) $w $h"
}

# The main window's title.
e2e_main_title() {
    if [ "$E2E_WAYLAND" = 1 ]; then
        e2e_wayland_view "$E2E_FRAME" | cut -f3
    else
        xdotool getwindowname "$E2E_FRAME"
    fi
}

# e2e_wait_for_main_title TEXT: waits until the main window is titled exactly TEXT.
e2e_wait_for_main_title() {
    e2e_wait_until "the main window's title \"$1\"" e2e_main_title_is "$1"
}
e2e_main_title_is() { [ "$(e2e_main_title)" = "$1" ]; }

# e2e_find_window REGEX: prints the ids of the visible windows whose title
# matches REGEX (xdotool's matching, which ignores case; under weston, the
# numbers of the surfaces, top first).
e2e_find_window() {
    if [ "$E2E_WAYLAND" = 1 ]; then
        e2e_wayland_views | awk -F'\t' -v pattern="$1" 'BEGIN { IGNORECASE = 1 } $3 ~ pattern {print $1}'
        return 0
    fi
    xdotool search --onlyvisible --name "$1" 2>/dev/null
}

# e2e_wait_for_window_title REGEX: waits for a visible window whose title
# matches (an extended regular expression) and sets E2E_WINDOW to its id.
e2e_wait_for_window_title() {
    e2e_wait_until "a window titled /$1/" e2e_has_window "$1"
    E2E_WINDOW="$(e2e_find_window "$1" | head -n 1)"
    return 0
}
e2e_has_window() { [ -n "$(e2e_find_window "$1")" ]; }

# e2e_wait_for_no_window_title REGEX: waits until no visible window's title matches.
e2e_wait_for_no_window_title() {
    e2e_wait_until "no window titled /$1/ to remain" e2e_has_no_window "$1"
}
e2e_has_no_window() { [ -z "$(e2e_find_window "$1")" ]; }

# e2e_window_titles: the titles of all visible windows, one a line (for messages).
e2e_window_titles() {
    if [ "$E2E_WAYLAND" = 1 ]; then
        e2e_wayland_views | cut -f3
        return 0
    fi
    local w
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        xdotool getwindowname "$w" 2>/dev/null
    done
}

# e2e_wait_for_exit: waits for the editor to end and sets E2E_EXIT_CODE.
e2e_wait_for_exit() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$E2E_EDITOR_PID" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            e2e_fail "timed out after ${E2E_TIMEOUT}s waiting for the editor to exit"
        fi
        sleep 0.05
    done
    wait "$E2E_EDITOR_PID"
    E2E_EXIT_CODE=$?
    E2E_EDITOR_PID=""
    return 0
}

# e2e_editor_running: true while the editor process lives.
e2e_editor_running() {
    [ -n "$E2E_EDITOR_PID" ] && kill -0 "$E2E_EDITOR_PID" 2>/dev/null
}

# --- Input -------------------------------------------------------------------------

# The screen position of the client area's top-left corner: "X Y".
e2e_client_origin() {
    local x y
    read -r x y _ <<<"$(e2e_client_geometry)"
    echo "$x $y"
}

# e2e_pointer_to X Y: moves the pointer to client coordinates (X, Y).
e2e_pointer_to() {
    local ox oy
    read -r ox oy <<<"$(e2e_client_origin)"
    local x=$((ox + $1)) y=$((oy + $2))
    # --sync waits for a motion, and there is none when the pointer is there already.
    local where
    where="$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr '\n' ' ')"
    [ "$where" = "X=$x Y=$y " ] && return 0
    xdotool mousemove --sync "$x" "$y"
}

# e2e_click X Y: a left click at client coordinates (X, Y). weston draws the
# pointer into the pictures of its screen: there the pointer then goes aside.
e2e_click() {
    e2e_pointer_to "$1" "$2"
    xdotool click 1
    [ "$E2E_WAYLAND" = 0 ] || e2e_pointer_aside
}

# e2e_pointer_aside: the pointer to the client area's bottom-right corner,
# where no view lies.
e2e_pointer_aside() {
    local w h
    read -r _ _ w h <<<"$(e2e_client_area)"
    e2e_pointer_to $((w - 4)) $((h - 2))
}

# e2e_focus_main: gives the main window the keyboard focus (under weston,
# which lets no program activate a window, a click on its title bar when
# another window is on top).
e2e_focus_main() {
    if [ "$E2E_WAYLAND" = 1 ]; then
        e2e_wayland_main_is_on_top && return 0
        local x y
        read -r x y <<<"$(e2e_wayland_settled_corner)"
        # Qt draws the title bar, 30 pixels high, over the window's own area.
        xdotool mousemove --sync $((x + 60)) $((y - 15)) sleep 0.2 click 1
        e2e_wait_until "the main window on top" e2e_wayland_main_is_on_top
        return 0
    fi
    if [ "$E2E_WINDOW_MANAGER" = 1 ]; then
        xdotool windowactivate --sync "$E2E_FRAME"
    else
        xdotool windowfocus --sync "$E2E_FRAME"
    fi
}

# e2e_activate_window ID: gives the window ID (of e2e_find_window) the
# keyboard focus; under weston, which activates a window as it shows it and
# lets no program activate one, waits until it is on top.
e2e_activate_window() {
    if [ "$E2E_WAYLAND" = 1 ]; then
        e2e_wait_until "window $1 on top" e2e_wayland_is_on_top "$1"
        return 0
    fi
    xdotool windowactivate --sync "$1"
}

# e2e_key KEY...: key strokes (xdotool names: alt+f, Down, Return, shift+F1,
# Escape) to the window that has the focus, a little apart as a user types.
e2e_key() {
    xdotool key --delay 60 "$@"
}

# e2e_type TEXT: types text into whatever has the focus (a file dialog's name field).
e2e_type() {
    xdotool type --delay 20 -- "$1"
}

# e2e_choose_file TITLE PATH: waits for the file dialog titled TITLE, types
# PATH into its file-name field over whatever it offers, and presses Enter.
e2e_choose_file() {
    e2e_wait_for_window_title "^$1\$"
    e2e_key ctrl+a
    e2e_type "$2"
    e2e_key Return
    e2e_wait_for_no_window_title "^$1\$"
}

# e2e_menu KEY...: opens a menu from the main window with the keys given.
e2e_menu() {
    e2e_focus_main
    e2e_key "$@"
}

# e2e_close_by_window_manager: the window manager's close (Alt+F4 in openbox;
# under weston, which has no such key, the close button of the title bar Qt
# draws, at its right end).
e2e_close_by_window_manager() {
    e2e_focus_main
    if [ "$E2E_WAYLAND" = 1 ]; then
        local x y w
        read -r x y <<<"$(e2e_wayland_settled_corner)"
        read -r _ _ w _ <<<"$(e2e_client_area)"
        xdotool mousemove --sync $((x + w - 15)) $((y - 15)) sleep 0.2 click 1
        return 0
    fi
    xdotool key alt+F4
}

# --- The screen ------------------------------------------------------------------------

# e2e_screenshot FILE: the whole screen as a picture.
e2e_screenshot() {
    import -window root "$1" || e2e_fail "could not take a screenshot into $1"
}

# e2e_client_shot FILE [WIDTH HEIGHT]: the client area as it is now on the
# screen (or its WIDTH x HEIGHT from its origin) as a picture.
e2e_client_shot() {
    local x y w h shot="$E2E_TMP/screen.png"
    read -r x y w h <<<"$(e2e_client_geometry)"
    e2e_screenshot "$shot"
    /usr/bin/convert "$shot" -crop "${2:-$w}x${3:-$h}+$x+$y" +repage "$1"
}

# e2e_pixel FILE X Y: the screen pixel (X, Y) of a screenshot as "R G B" (0..255).
e2e_pixel() {
    /usr/bin/convert "$1" -format \
        "%[fx:int(255*p{$2,$3}.r+.5)] %[fx:int(255*p{$2,$3}.g+.5)] %[fx:int(255*p{$2,$3}.b+.5)]" info:
}

# e2e_client_pixel X Y: the client pixel (X, Y) on the screen now, as "R G B".
e2e_client_pixel() {
    local ox oy shot="$E2E_TMP/pixel.png"
    read -r ox oy <<<"$(e2e_client_origin)"
    e2e_screenshot "$shot"
    e2e_pixel "$shot" $((ox + $1)) $((oy + $2))
}

# e2e_wait_for_client_pixel X Y "R G B": waits until the client pixel (X, Y) shows that colour.
e2e_wait_for_client_pixel() {
    e2e_wait_until "client pixel ($1, $2) to be \"$3\"" e2e_client_pixel_is "$1" "$2" "$3"
}
e2e_client_pixel_is() { [ "$(e2e_client_pixel "$1" "$2")" = "$3" ]; }

# --- Files -----------------------------------------------------------------------------

# e2e_make_texture FILE [INDEX]: a 65536-byte texture of one palette index (default 0).
e2e_make_texture() {
    head -c 65536 /dev/zero | tr '\0' "\\$(printf '%03o' "${2:-0}")" >"$1"
}

# e2e_settings KEY VALUE: sets KEY in the editor's settings file (section
# "Veltrik" of VELTRIK.INI in the private configuration folder). Call it
# before e2e_start_editor; it writes the whole section anew each time.
E2E_SETTINGS_LINES=""
e2e_settings() {
    # A key set again replaces its earlier value (the editor reads the first one).
    E2E_SETTINGS_LINES="$(printf '%s' "$E2E_SETTINGS_LINES" | grep -v -F -x -e "" | grep -v "^$1=" || true)"
    [ -n "$E2E_SETTINGS_LINES" ] && E2E_SETTINGS_LINES="$E2E_SETTINGS_LINES"$'\n'
    E2E_SETTINGS_LINES="$E2E_SETTINGS_LINES$1=$2"$'\n'
    mkdir -p "$XDG_CONFIG_HOME/veltrik"
    printf '[Veltrik]\n%s' "$E2E_SETTINGS_LINES" >"$XDG_CONFIG_HOME/veltrik/VELTRIK.INI"
}

# e2e_checksum FILE: a fingerprint of the file's bytes, or "missing".
e2e_checksum() {
    if [ -e "$1" ]; then md5sum <"$1" | cut -d' ' -f1; else echo missing; fi
}

# e2e_make_palette FILE: a grey-ramp palette (entry i is i, i, i).
e2e_make_palette() {
    local i
    for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")\\$(printf '%03o' "$i")\\$(printf '%03o' "$i")"; done >"$1"
}

# --- Windows as the window manager frames them --------------------------------------

# e2e_launch_editor [ARGS...]: starts the editor like e2e_start_editor, but
# waits only for its main window, not for the focus (a box may take it at start).
e2e_launch_editor() {
    (cd "$E2E_WORK" && exec "$E2E_EDITOR" "$@") >"$E2E_TMP/editor.out" 2>"$E2E_TMP/editor.err" &
    E2E_EDITOR_PID=$!
    E2E_EXIT_CODE=""
    e2e_wait_until "the editor's main window" e2e_find_main_window
}

# e2e_geometry ID: the window's own area on the screen, "X Y WIDTH HEIGHT".
e2e_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# e2e_frame_extents ID: the frame the window manager drew around the window,
# "LEFT RIGHT TOP BOTTOM" (_NET_FRAME_EXTENTS); fails until it is set.
e2e_frame_extents() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)"
    [ -n "$extents" ] || return 1
    echo "$extents"
}

# e2e_frame_geometry ID: the window with its frame, "X Y WIDTH HEIGHT".
e2e_frame_geometry() {
    local x y w h left right top bottom extents
    extents="$(e2e_frame_extents "$1")" || return 1
    read -r left right top bottom <<<"$extents"
    read -r x y w h <<<"$(e2e_geometry "$1")"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# e2e_allowed_actions ID: what the window manager lets the user do with the
# window (_NET_WM_ALLOWED_ACTIONS), one action a line, without the prefix.
e2e_allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= *//p' | tr ',' '\n' |
        sed 's/^ *_NET_WM_ACTION_//; s/^ *//'
}

# e2e_is_viewable ID: true while the window is mapped (not minimised or closed).
e2e_is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# e2e_stop_display: ends the editor, the window manager and the X server, so
# that a test can start another display (another E2E_SCREEN).
e2e_stop_display() {
    e2e_kill "$E2E_EDITOR_PID"
    E2E_EDITOR_PID=""
    display_stop
}

# --- Under weston ------------------------------------------------------------------------

# e2e_wayland_views: the windows weston shows, top first, one a line:
# "SURFACE<tab>PID<tab>TITLE<tab>X<tab>Y", X and Y the corner of the window's
# own area (within the frame Qt draws around it: the part weston marks opaque).
e2e_wayland_views() {
    display_weston_views | awk '
        /role xdg_toplevel/ {
            surface = $0; sub(/.*surface ID /, "", surface); sub(/,.*/, "", surface)
            pid = $0; sub(/.*PID /, "", pid); sub(/,.*/, "", pid)
            title = $0; sub(/.*top-level window .?/, "", title); sub(/. of [^ ]*, 0x[0-9a-f]*\):$/, "", title)
            pending = 1; next }
        pending && /\[opaque: \(/ {
            corner = $0; sub(/.*\[opaque: \(/, "", corner); sub(/\).*/, "", corner); split(corner, xy, ", ")
            printf "%s\t%s\t%s\t%d\t%d\n", surface, pid, title, xy[1], xy[2]; pending = 0 }
        /^\tView / && !/role xdg_toplevel/ { pending = 0 }'
}

# e2e_wayland_view SURFACE: that window's line of e2e_wayland_views.
e2e_wayland_view() {
    e2e_wayland_views | awk -F'\t' -v surface="$1" '$1 == surface'
}

# e2e_wayland_settled_corner: "X Y" of the main window's own area once two
# looks 0.2 s apart agree (a window just shown may still be placed or sized).
e2e_wayland_settled_corner() {
    local before now deadline=$((SECONDS + E2E_TIMEOUT))
    now="$(e2e_wayland_view "$E2E_FRAME" | cut -f4-5)"
    until [ -n "$now" ] && [ "$now" = "${before:-}" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the main window does not keep its place"
        before="$now"
        sleep 0.2
        now="$(e2e_wayland_view "$E2E_FRAME" | cut -f4-5)"
    done
    echo "$now"
}

# weston's shell raises the window it activates: a window has the keyboard when it is on top.
e2e_wayland_is_on_top() {
    [ "$(e2e_wayland_views | head -n 1 | cut -f1)" = "$1" ]
}
e2e_wayland_main_is_on_top() { e2e_wayland_is_on_top "$E2E_FRAME"; }
