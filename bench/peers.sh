#!/usr/bin/env bash
# The editor beside its peers on one X server: start to image, memory and idle
# CPU of mtPaint, ImageMagick's display, the reference window and the editor,
# each showing the same 256 x 256 texture; input to photon of a drag, of the
# first press into an inactive window and of a press into the active one
# against an Xlib floor; the memory of a long session; the thumbnailer's cost
# per file.
#
#   bash bench/peers.sh BUILD_DIR
#
# BUILD_DIR holds veltrik and bench/veltrik_{peer_watch,floor_window,reference_window}.
# With BEFORE naming another build of the editor (an older tree's veltrik) it
# is measured in the same rounds as "before", for a comparison under the same load.
# ROUNDS (default 20) start-ups of each program, in rotated order each round;
# IDLE_ROUNDS (3) of them also leave the window alone IDLE_SECONDS (3);
# COMPANION_ROUNDS (5) more with a program of its own toolkit already open;
# MOVES (744) drag motions and PRESSES (100) presses of each kind per program
# and screen, spread over INPUT_STARTS (5) starts, the programs in rotated
# order at each start;
# SESSION_DIALOGS (100), SESSION_LOADS (100), SESSION_TEXELS (5000); THUMBNAILS (1000).
# Prints one line per figure: name, median, min, max, unit, and the ratio of
# the median to mtPaint's from the same rounds.
set -euo pipefail

build_dir="$(realpath "${1:?usage: bash $0 BUILD_DIR}")"
editor="$build_dir/veltrik"
watch="$build_dir/bench/veltrik_peer_watch"
floor="$build_dir/bench/veltrik_floor_window"
reference="$build_dir/bench/veltrik_reference_window"
convert_tool="$build_dir/veltrik-convert"
rounds="${ROUNDS:-20}"
idle_rounds="${IDLE_ROUNDS:-3}"
idle_seconds="${IDLE_SECONDS:-3}"
moves="${MOVES:-744}"
presses="${PRESSES:-100}"
input_starts="${INPUT_STARTS:-5}"
companion_rounds="${COMPANION_ROUNDS:-5}"
before="${BEFORE:+$(realpath "$BEFORE")}"
session_dialogs="${SESSION_DIALOGS:-100}"
session_loads="${SESSION_LOADS:-100}"
session_texels="${SESSION_TEXELS:-5000}"
thumbnails="${THUMBNAILS:-1000}"
mark_colour=11c95d  # the texture's mark, a colour nothing else on the screen has

missing=()
command -v mtpaint >/dev/null || missing+=(mtpaint)
command -v gpicview >/dev/null || missing+=(gpicview)
command -v dbus-daemon >/dev/null || missing+=(dbus-daemon)
if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/veltrik-peers.XXXXXX")"
session_bus_pid=""
# shellcheck source=e2e/display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/display.sh"
cleanup() {
    display_stop
    [ -z "$session_bus_pid" ] || kill "$session_bus_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The texture: a pattern of eight blue-greys with a 16 x 16 block of the mark's
# colour at texels 120..135; indices 0 and 1 (black, white) are the colours
# painted and appear nowhere in it. The same picture as an 8-bit BMP (rows
# bottom-up, as the texture's) for the peers.
python3 - "$work/TEX" <<'EOF'
import struct, sys
out = sys.argv[1]
palette = [(0, 0, 0), (255, 255, 255)] + [(70 + 15 * i, 90 + 12 * i, 120 + 10 * i) for i in range(8)]
palette += [(0x11, 0xc9, 0x5d)]
palette += [(i, 255 - i, 3 * i & 255) for i in range(len(palette), 256)]
texels = bytes(10 if 120 <= x < 136 and 120 <= y < 136 else 2 + ((x ^ y) >> 2 & 7)
               for y in range(256) for x in range(256))
open(out + '.R8', 'wb').write(texels)
open(out + '.PAL', 'wb').write(bytes(c for rgb in palette for c in rgb))
header = struct.pack('<2sIHHI', b'BM', 14 + 40 + 1024 + 65536, 0, 0, 14 + 40 + 1024)
info = struct.pack('<IiiHHIIiiII', 40, 256, 256, 1, 8, 0, 65536, 2835, 2835, 256, 256)
table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
open(out + '.bmp', 'wb').write(header + info + table + texels)
EOF
texture="$work/TEX.R8" palette="$work/TEX.PAL" picture="$work/TEX.bmp"

# A private home: the editor's settings name the palette, nothing comes from the user's session.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb WIN16_TRACE_CLIENT=1
unset WAYLAND_DISPLAY SESSION_MANAGER QT_SCALE_FACTOR QT_FONT_DPI WIN16_SCREEN
mkdir -p "$XDG_CONFIG_HOME/veltrik" "$XDG_RUNTIME_DIR" "$work/fig"
chmod 700 "$XDG_RUNTIME_DIR"
# shellcheck source=bench/session_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_bus.sh"
start_session_bus "$XDG_RUNTIME_DIR"
write_settings() {
    printf '[Veltrik]\nPalette Name=%s\nLast R8 File=%s\n' "$palette" "$texture" >"$XDG_CONFIG_HOME/veltrik/VELTRIK.INI"
}
write_settings
# The editor keeps a recovery copy of the painted texture when the watcher ends
# it, and its next start would show the copy's box over the texture.
forget_recovery_copies() { rm -rf "$XDG_STATE_HOME"; }

# start_display WIDTHxHEIGHT: Xvfb without a drawn cursor (the pointer then
# never touches the pixels that are checked) and openbox.
start_display() {
    display_start_xvfb "$work" "$1x24" -nocursor && display_start_openbox "$work" || exit 1
}
stop_display() { display_stop; }

# locate NAME WATCHER-ARGS...: sets mark_x and mark_y to where the watcher
# finds the mark; on failure the screen is kept as $TMPDIR/veltrik-peers-failure.png.
locate() {
    local name="$1"
    shift
    read -r _ mark_x mark_y < <("$@" | grep '^mark') || true
    if [ -z "${mark_y:-}" ]; then
        "$@" >/dev/null &
        local pid=$!
        sleep 3
        import -window root "${TMPDIR:-/tmp}/veltrik-peers-failure.png"
        kill "$pid" 2>/dev/null || true
        wait "$pid" || true
        echo "$name does not show the texture's mark: see ${TMPDIR:-/tmp}/veltrik-peers-failure.png" >&2
        exit 1
    fi
}

# The command line of each program, showing the texture.
programs=(mtpaint display reference veltrik)
[ -z "$before" ] || programs+=(before)
command_of() {
    case "$1" in
        mtpaint) echo "mtpaint $picture" ;;
        display) echo "display $picture" ;;
        reference) echo "$reference $texture $palette" ;;
        veltrik) echo "$editor $texture" ;;
        before) echo "$before $texture" ;;
        floor) echo "$floor" ;;
    esac
}
# Another program of each one's own toolkit, open beside it for the second
# PSS, on the same picture: the reference window (Qt) beside the editor and
# the editor beside the reference window, GPicView (GTK 2) beside mtPaint,
# ImageMagick's animate beside its display.
companion_of() {
    case "$1" in
        mtpaint) echo "gpicview $picture" ;;
        display) echo "animate $picture" ;;
        reference) command_of veltrik ;;
        *) command_of reference ;;
    esac
}

# rotated LIST... : the list turned by $turn places, so that in turn each
# program comes first and none always follows the same one.
rotated() {
    local n=$# i
    local list=("$@")
    for ((i = 0; i < n; i++)); do echo "${list[$(((i + turn) % n))]}"; done
}

# keep NAME FIGURE FILE [LIST]: appends the watcher's values of FIGURE in FILE
# to NAME's list of that figure (or of LIST).
keep() {
    sed -n "s/^$2 //p" "$3" | tr ' ' '\n' >>"$work/fig/$1.${4:-$2}"
}

# figure NAME UNIT: median, min, max of NAME's list.
stats() {
    sort -g "$work/fig/$1" | awk '{ v[NR] = $1 }
        END { if (!NR) exit 1
              median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              p90 = v[int(NR * 0.9 + 0.5) > 0 ? int(NR * 0.9 + 0.5) : 1]
              p99 = v[int(NR * 0.99 + 0.5) > 0 ? int(NR * 0.99 + 0.5) : 1]
              printf "%.2f %.2f %.2f %.2f %.2f\n", median, v[1], v[NR], p90, p99 }'
}

# report FIGURE UNIT SCALE PROGRAMS...: one line per program, with the ratio to mtPaint's median.
report() {
    local figure="$1" unit="$2" scale="$3" base="" program median low high
    shift 3
    [ -s "$work/fig/mtpaint.$figure" ] && base="$(stats "mtpaint.$figure" | cut -d' ' -f1)"
    for program in "$@"; do
        [ -s "$work/fig/$program.$figure" ] || continue
        read -r median low high _ <<<"$(stats "$program.$figure")"
        awk -v n="$program/$figure" -v m="$median" -v l="$low" -v h="$high" -v u="$unit" -v b="$base" -v s="$scale" \
            'BEGIN { r = (b != "" && b > 0) ? sprintf("%.2f x mtPaint", m / b) : ""
                     printf "%-34s %9.2f %9.2f %9.2f  %-4s %s\n", n, m * s, l * s, h * s, u, r }'
    done
}

# report_latency NAME: median, p90 and p99 of a list of microseconds, in ms, with mtPaint's ratio;
# then each program's median over the floor's, the part of its latency that is
# its own (the X server's and the window manager's part is the floor's too),
# with its ratio to mtPaint's own part.
report_latency() {
    local name="$1" median low high p90 p99 base="" label floor_median=""
    declare -A medians
    for label in mtpaint floor veltrik before; do
        [ -s "$work/fig/$label.$name" ] || continue
        read -r median low high p90 p99 <<<"$(stats "$label.$name")"
        medians[$label]="$median"
        [ "$label" = mtpaint ] && base="$median $p99"
        awk -v n="$label/$name" -v m="$median" -v p="$p90" -v q="$p99" -v c="$(wc -l <"$work/fig/$label.$name")" -v b="$base" \
            'BEGIN { split(b, r, " ")
                     ratio = (r[1] > 0) ? sprintf("median %.2f x, p99 %.2f x mtPaint", m / r[1], q / r[2]) : ""
                     printf "%-34s median %6.3f  p90 %6.3f  p99 %6.3f ms  (%d)  %s\n", n, m / 1000, p / 1000, q / 1000, c, ratio }'
    done
    floor_median="${medians[floor]:-}"
    [ -n "$floor_median" ] || return 0
    for label in mtpaint veltrik before; do
        [ -n "${medians[$label]:-}" ] || continue
        awk -v n="$label/$name/over_floor" -v m="${medians[$label]}" -v f="$floor_median" -v t="${medians[mtpaint]:-}" \
            'BEGIN { own = m - f
                     ratio = (t != "" && t - f > 0) ? sprintf("%.2f x mtPaint", own / (t - f)) : ""
                     printf "%-34s median %6.3f ms  %s\n", n, own / 1000, ratio }'
    done
}

echo "load before: $(uptime)"

# --- Start to image, memory, idle CPU -----------------------------------------
start_display 1024x768
declare -A mark
for program in "${programs[@]}"; do
    # One untimed start each finds where the mark shows in its window.
    # shellcheck disable=SC2046
    locate "$program" "$watch" --colour "$mark_colour" --locate 16 -- $(command_of "$program")
    mark[$program]="$((mark_x + 4)),$((mark_y + 4))"
done
for round in $(seq "$rounds"); do
    turn="$round"
    for program in $(rotated "${programs[@]}"); do
        idle=()
        [ "$round" -le "$idle_rounds" ] && idle=(--idle "$idle_seconds")
        # shellcheck disable=SC2046
        "$watch" --colour "$mark_colour" --mark "${mark[$program]}" "${idle[@]}" -- $(command_of "$program") >"$work/run.out"
        for figure in start_ms rss_kib pss_kib uss_kib peak_rss_kib idle_cpu_ms; do keep "$program" "$figure" "$work/run.out"; done
    done
done
# Beside one program of its own toolkit, as on a desktop: the pages of the
# toolkit's libraries are then split between the two.
for round in $(seq "$companion_rounds"); do
    turn="$round"
    for program in $(rotated "${programs[@]}"); do
        # shellcheck disable=SC2046
        $(companion_of "$program") >/dev/null 2>&1 &
        companion=$!
        sleep 1
        # shellcheck disable=SC2046
        "$watch" --colour "$mark_colour" --mark "${mark[$program]}" -- $(command_of "$program") >"$work/run.out"
        keep "$program" pss_kib "$work/run.out" companion_pss_kib
        keep "$program" uss_kib "$work/run.out" companion_uss_kib
        kill "$companion"
        wait "$companion" 2>/dev/null || true
    done
done
echo "load after start-ups: $(uptime)"
report start_ms ms 1 "${programs[@]}"
for figure in rss_kib pss_kib uss_kib peak_rss_kib companion_pss_kib companion_uss_kib; do
    report "$figure" MiB 0.0009765625 "${programs[@]}"
done
report idle_cpu_ms ms 1 "${programs[@]}"

# --- Input to photon ----------------------------------------------------------
# input SCREEN SCALE: drags, first presses into the inactive window and
# presses into the active one, in the editor's zoom view (14-pixel cells times
# SCALE, the editor run under the environment in editor_env), on mtPaint's
# canvas at 1600 % (16-pixel cells, with its pen) and in the floor window. A
# process tends to be quick or slow throughout (a first press races the window
# manager's redraw, and wins or loses it mostly in the same way), so the moves
# and presses are spread over INPUT_STARTS starts of each program, and at each
# start the programs take their turns in rotated order, so that the machine's
# drift falls on all of them alike. The figures go to the lists drag_SCREEN,
# press_SCREEN and active_SCREEN.
input() {
    local screen="$1" scale="$2" program start point between mark_x mark_y binary ox oy
    local each_move=$(((moves + input_starts - 1) / input_starts)) each=$(((presses + input_starts - 1) / input_starts))
    local inputs=(floor mtpaint veltrik)
    [ -z "$before" ] || inputs+=(before)
    declare -A at
    # One untimed start of each finds where its mark shows. mtPaint's window
    # is made larger, zoomed with "8" and given the pen with F4; the mark then
    # shows at the canvas's centre and the grid lies around it, clear of the
    # tool window at the top left. The editor's mark is looked for on a 24-bit
    # screen: a sixteen-colour one dithers it.
    locate mtPaint "$watch" --colour "$mark_colour" --size 1000,720 --key 8 --locate 14 -- mtpaint "$picture"
    at[mtpaint]="$mark_x $mark_y"
    for program in veltrik before; do
        [ "$program" = veltrik ] && binary="$editor" || binary="$before"
        [ -n "$binary" ] || continue
        forget_recovery_copies
        locate "$program on $screen" env "${editor_env[@]}" WIN16_SCREEN= "$watch" --colour "$mark_colour" --locate $((16 * scale)) -- "$binary" "$texture"
        at[$program]="$mark_x $mark_y"
    done
    for start in $(seq "$input_starts"); do
        turn="$start"
        for program in $(rotated "${inputs[@]}"); do
            case "$program" in
            floor)
                "$watch" --drag "0,0,16,32,32,$each_move" --inactive "0,0,16,32,$each" --active "0,256,16,32,$each" \
                    -- "$floor" >"$work/run.out" ;;
            mtpaint)
                read -r x y <<<"${at[mtpaint]}"
                "$watch" --size 1000,720 --key 8 --key F4 --drag "$((x - 16 * 8)),$((y - 16 * 10)),16,40,19,$each_move" \
                    --inactive "$((x - 16 * 8)),$((y + 16 * 10)),16,40,$each" \
                    --active "$((x - 16 * 8)),$((y + 16 * 12)),16,40,$each" -- mtpaint "$picture" >"$work/run.out" ;;
            veltrik | before)
                [ "$program" = veltrik ] && binary="$editor" || binary="$before"
                forget_recovery_copies
                read -r x y <<<"${at[$program]}"
                # The overview's mark starts at client (240, 239), two pixels a texel;
                # a click on the overview gives the zoom view a block of unpainted texels,
                # one on the palette grid's first cell chooses black to paint with.
                ox=$((x - 240 * scale)) oy=$((y - 239 * scale))
                between=()
                for point in 100,100 300,200 400,400 200,300 60,450; do
                    between+=(--between "$((ox + ${point%,*} * scale)),$((oy + ${point#*,} * scale))")
                done
                env "${editor_env[@]}" "$watch" --click "$((ox + 150 * scale)),$((oy + 150 * scale))" \
                    --click "$((ox + 527 * scale)),$((oy + 7 * scale))" \
                    --drag "$((ox + 520 * scale)),$((oy + 288 * scale)),$((14 * scale)),16,16,$each_move" "${between[@]}" \
                    --inactive "$((ox + 520 * scale)),$((oy + 288 * scale)),$((14 * scale)),16,$each" \
                    --active "$((ox + 520 * scale)),$((oy + 288 * scale)),$((14 * scale)),16,$each" \
                    -- "$binary" "$texture" >"$work/run.out" ;;
            esac
            if grep -q '^missed' "$work/run.out"; then
                echo "$program on $screen: $(sed -n 's/^missed //p' "$work/run.out" | tr '\n' ' ')changes never seen" >&2
            fi
            keep "$program" drag_us "$work/run.out" "drag_$screen"
            keep "$program" inactive_press_us "$work/run.out" "press_$screen"
            keep "$program" active_press_us "$work/run.out" "active_$screen"
        done
    done
}
editor_env=()
input 24bit 1
editor_env=(WIN16_SCREEN=1024x768x4)
input 4bit 1
stop_display
start_display 2048x1536
editor_env=(QT_FONT_DPI=144)
input scale2 2
echo "load after input: $(uptime)"
for screen in 24bit 4bit scale2; do
    report_latency "drag_$screen"
    report_latency "press_$screen"
    report_latency "active_$screen"
done

# --- A long session -------------------------------------------------------------
# One editor: SESSION_DIALOGS File > Open dialogs opened and cancelled, then
# SESSION_LOADS loads of the File menu's recent file, then SESSION_TEXELS
# texels painted in the zoom view; the memory after the first and the last of
# each. Beside it, a plain Qt window opening and cancelling Qt's own dialog.
memory_kib() {
    awk '/^Rss:/ { rss = $2 } /^Private_Dirty:/ { dirty = $2 } END { print rss, dirty }' "/proc/$1/smaps_rollup"
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
wait_for() {  # wait_for present|absent TITLE
    local deadline=$((SECONDS + 15))
    while :; do
        if [ "$1" = present ]; then [ -n "$(visible "$2")" ] && return 0
        else [ -z "$(visible "$2")" ] && return 0; fi
        [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for window /$2/ to be $1" >&2; exit 1; }
        sleep 0.02
    done
}
# session_line NAME COUNT PID: prints the memory now.
session_line() {
    read -r rss dirty <<<"$(memory_kib "$3")"
    printf '%-34s after %5d: RSS %7d KiB, Private_Dirty %7d KiB\n' "$1" "$2" "$rss" "$dirty"
}
# client_at X Y: the arguments of xdotool's mousemove to client point (X, Y):
# the client area lies at (client_x, client_y) in the frame.
client_at() { echo mousemove --window "$frame" $((client_x + $1)) $((client_y + $2)); }
session() {
    local pid frame client_x client_y i pass cell points
    write_settings
    forget_recovery_copies
    "$editor" "$texture" >/dev/null 2>"$work/session.err" &
    pid=$!
    wait_for present 'VELTRIK'
    frame="$(xdotool search --onlyvisible --pid "$pid" --name 'VELTRIK' | head -n 1)"
    read -r client_x client_y _ <<<"$(sed -n 's/^client-area //p' "$work/session.err" | tail -n 1)"
    xdotool windowactivate --sync "$frame"
    sleep 0.5
    for i in $(seq "$session_dialogs"); do
        xdotool key --clearmodifiers alt+f o
        wait_for present 'Open$'
        xdotool key Escape
        wait_for absent 'Open$'
        [ "$i" = 1 ] || [ "$i" = "$session_dialogs" ] && { sleep 0.2; session_line "veltrik/open_dialogs" "$i" "$pid"; }
    done
    for i in $(seq "$session_loads"); do
        # The recent file is the File menu's last item.
        xdotool key --clearmodifiers alt+f Up Return
        sleep 0.05
        [ "$i" = 1 ] || [ "$i" = "$session_loads" ] && { sleep 0.2; session_line "veltrik/recent_loads" "$i" "$pid"; }
    done
    # Passes over the 256 zoom cells, black and white in turn, so every move paints.
    local painted=0
    # shellcheck disable=SC2046
    xdotool $(client_at 150 150) click 1
    for pass in $(seq 1000); do
        [ "$painted" -lt "$session_texels" ] || break
        # shellcheck disable=SC2207
        points=($(client_at $((527 + 7 * (pass % 2))) 7) click 1)
        # shellcheck disable=SC2207
        points+=($(client_at 527 295) mousedown 1)
        for cell in $(seq 0 255); do
            # shellcheck disable=SC2207
            points+=($(client_at $((527 + cell % 16 * 14)) $((295 + cell / 16 * 14))) sleep 0.002)
        done
        xdotool "${points[@]}" mouseup 1
        painted=$((painted + 256))
        [ "$pass" = 1 ] && { sleep 0.2; session_line "veltrik/painted_texels" 256 "$pid"; }
    done
    sleep 0.2
    session_line "veltrik/painted_texels" "$painted" "$pid"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    "$reference" --dialogs "$session_dialogs" "$(dirname "$texture")" 2>/dev/null | while read -r _ count _ rss dirty; do
        printf '%-34s after %5d: RSS %7d KiB, Private_Dirty %7d KiB\n' "reference/open_dialogs" "$count" "$rss" "$dirty"
    done
}
stop_display
start_display 1024x768
session
stop_display

# --- Thumbnails -------------------------------------------------------------------
# The thumbnailer started once per texture, as a file manager starts it, beside
# ImageMagick making the same thumbnail from the raw indices and the palette strip.
if [ -x "$convert_tool" ]; then
    mkdir -p "$work/thumbs"
    for i in $(seq "$thumbnails"); do ln -s "$texture" "$work/thumbs/$i.R8"; done
    python3 - "$palette" "$work/strip.ppm" <<'EOF2'
import sys
data = open(sys.argv[1], 'rb').read(768)
open(sys.argv[2], 'wb').write(b'P6\n256 1\n255\n' + data)
EOF2
    per_file() {  # per_file NAME COMMAND-WITH-{}: the median wall time per file in ms
        local name="$1" i start end
        shift
        : >"$work/fig/thumb.$name"
        for i in $(seq "$thumbnails"); do
            start="${EPOCHREALTIME/./}"
            "${@//\{\}/$i}" >/dev/null 2>&1
            end="${EPOCHREALTIME/./}"
            echo "$(((end - start)))" >>"$work/fig/thumb.$name"
        done
    }
    per_file veltrik "$convert_tool" --thumbnail 128 "$work/thumbs/{}.R8" "$work/thumbs/{}.png"
    per_file convert /usr/bin/convert -size 256x256 -depth 8 "gray:$work/thumbs/{}.R8" "$work/strip.ppm" -interpolate integer -clut -flip -scale 128x128 "$work/thumbs/{}-im.png"
    read -r ours _ <<<"$(stats thumb.veltrik)"
    read -r theirs _ <<<"$(stats thumb.convert)"
    awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "Thumbnail/veltrik-convert      %8.3f ms per file\nThumbnail/convert              %8.3f ms per file  (%.1f x veltrik-convert)\n", a / 1000, b / 1000, b / a }'
else
    echo "Thumbnail: skipped: veltrik-convert not built"
fi
echo "load at the end: $(uptime)"
