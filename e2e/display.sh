# shellcheck shell=bash
# A private desktop for the end-to-end tests and the benchmarks: an X server on
# a free display, and either openbox on it or weston nested in it (a Wayland
# compositor whose X11 backend gives it a seat, so that xdotool's pointer and
# keys reach its clients).
#
#   source e2e/display.sh
#   display_start_xvfb FOLDER 1024x768x24 [XVFB OPTIONS...]   # exports DISPLAY
#   display_start_openbox FOLDER                              # or:
#   display_start_weston FOLDER 1000 720                      # exports WAYLAND_DISPLAY
#   display_stop
#
# FOLDER takes the servers' logs and ready files. Each start waits until the
# server serves, and fails (status 1, the reason on stderr) when it does not
# within DISPLAY_TIMEOUT seconds (default 15). display_stop ends whatever was
# started, last first.

DISPLAY_XVFB_PID=""
DISPLAY_WM_PID=""
DISPLAY_WESTON_PID=""
DISPLAY_WESTON_WINDOW=""  # the X window weston draws its screen in

# display_wait WHAT COMMAND...: runs COMMAND until it succeeds; status 1 after DISPLAY_TIMEOUT.
display_wait() {
    local what="$1" deadline=$((SECONDS + ${DISPLAY_TIMEOUT:-15}))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for $what" >&2; return 1; }
        sleep 0.05
    done
    return 0
}

# display_start_xvfb FOLDER SCREEN [OPTIONS...]: Xvfb on a display it chooses
# itself (others may run on the machine at the same time).
display_start_xvfb() {
    local folder="$1" screen="$2" number="$1/display"
    shift 2
    rm -f "$number"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$number" >"$folder/xvfb.log" 2>&1 &
    DISPLAY_XVFB_PID=$!
    display_wait "Xvfb to choose a display" test -s "$number" || return 1
    DISPLAY=":$(head -n 1 "$number")"
    export DISPLAY
    display_wait "the X server on $DISPLAY" xdotool getmouselocation
}

# display_start_openbox FOLDER: openbox, ready once its start-up command ran
# (a window mapped before that can stay unmapped).
display_start_openbox() {
    local ready="$1/openbox-ready"
    rm -f "$ready"
    openbox --startup "touch $ready" >"$1/openbox.log" 2>&1 &
    DISPLAY_WM_PID=$!
    display_wait "openbox to start" test -e "$ready"
}

# display_weston_options: weston's X11 backend and its software renderer, which
# weston 10 (Debian 12) names as a module file and with --use-pixman, later
# releases (Debian 13's weston 14) by a short name and with --renderer.
display_weston_options() {
    local help
    help="$(weston --help 2>&1)"
    if grep -q 'x11-backend\.so' <<<"$help"; then echo --backend=x11-backend.so; else echo --backend=x11; fi
    if grep -q -- '--renderer' <<<"$help"; then echo --renderer=pixman; else echo --use-pixman; fi
}

# display_start_weston FOLDER WIDTH HEIGHT: weston's desktop shell in a
# WIDTH x HEIGHT window at the X screen's top-left corner (the X screen a
# little larger), so that a point of
# its screen is the same point of the X screen; without the panel (its clock
# changes the pictures), animations and the on-screen keyboard. Exports
# WAYLAND_DISPLAY (the socket in XDG_RUNTIME_DIR, which must be private) and
# makes Qt use its Wayland plugin.
display_start_weston() {
    local folder="$1" config="$1/weston.ini" socket="veltrik-wayland-$$"
    : "${XDG_RUNTIME_DIR:?display_start_weston needs a private XDG_RUNTIME_DIR}"
    cat >"$config" <<'EOF'
[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff404040
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
EOF
    # shellcheck disable=SC2046
    weston $(display_weston_options) --config="$config" --socket="$socket" \
        --width="$2" --height="$3" --debug --log="$folder/weston.log" >/dev/null 2>&1 &
    DISPLAY_WESTON_PID=$!
    export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
    display_wait "weston's window on $DISPLAY" display_find_weston_window || return 1
    # Keys typed on the X server go to the focused X window: weston's.
    xdotool windowfocus --sync "$DISPLAY_WESTON_WINDOW" || return 1
    # weston follows the X pointer by its moves from the last place it saw,
    # and takes the place itself only when the pointer enters its window:
    # out and in again, so that both agree (the X screen must be larger).
    xdotool mousemove --sync $(($2 + 10)) $(($3 + 10)) mousemove --sync $(($2 / 2)) $(($3 / 2)) || return 1
    display_wait "weston's desktop shell" display_weston_has_shell
}

display_find_weston_window() {
    DISPLAY_WESTON_WINDOW="$(xdotool search --onlyvisible --class '^weston' 2>/dev/null | head -n 1)"
    [ -n "$DISPLAY_WESTON_WINDOW" ]
}

# display_weston_views: weston's scene graph, every view with its title and place.
display_weston_views() {
    timeout 5 weston-debug scene-graph 2>/dev/null
}

display_weston_has_shell() { display_weston_views | grep -q 'background for output'; }

# display_kill PID: ends a process, with SIGKILL when it does not end within a second.
display_kill() {
    local pid="$1" i
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.02
    done
    kill -9 "$pid" 2>/dev/null
    return 0
}

display_stop() {
    display_kill "$DISPLAY_WESTON_PID"
    display_kill "$DISPLAY_WM_PID"
    display_kill "$DISPLAY_XVFB_PID"
    DISPLAY_WESTON_PID="" DISPLAY_WM_PID="" DISPLAY_XVFB_PID="" DISPLAY_WESTON_WINDOW=""
}
