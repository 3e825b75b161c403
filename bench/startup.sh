#!/usr/bin/env bash
# Start-up figures of the real editor under Xvfb: process start to the first
# presented frame of a texture, the peak RSS of that run, and the CPU time the
# open window takes while nothing happens.
#
#   bash bench/startup.sh path/to/veltrik [TEXTURE.R8 PALETTE.PAL]
#
# The texture and palette default to the sample beside the binary. RUNS
# (default 20) start-ups are timed, each ended once its first frame is up;
# IDLE_RUNS (default 3) runs are each left open for IDLE_SECONDS (default 3).
# With REFERENCE_WINDOW naming bench/reference_window's binary, each start of
# the editor is followed by one of that plain Qt window, so that both see the
# same load. Prints one line per figure: name, median, min, max, unit.
set -euo pipefail

editor="${1:?usage: bash $0 path/to/veltrik [TEXTURE.R8 PALETTE.PAL]}"
case "$editor" in /*) ;; *) editor="$PWD/$editor" ;; esac
sample_dir="$(dirname "$editor")/sample"
texture="$(realpath "${2:-$sample_dir/SAMPLE.R8}")"
palette="$(realpath "${3:-$sample_dir/SAMPLE.PAL}")"
runs="${RUNS:-20}"
idle_runs="${IDLE_RUNS:-3}"
idle_seconds="${IDLE_SECONDS:-3}"
reference="${REFERENCE_WINDOW:-}"
timeout_seconds=15

work="$(mktemp -d "${TMPDIR:-/tmp}/veltrik-startup.XXXXXX")"
session_bus_pid=""
editor_pid=""
time_pid=""
# shellcheck source=e2e/display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/display.sh"
cleanup() {
    for pid in $editor_pid $time_pid $session_bus_pid; do kill "$pid" 2>/dev/null || true; done
    display_stop
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private display, settings naming the palette, nothing from the user's session.
display_start_xvfb "$work" 1024x768x24 || exit 1
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb WIN16_TRACE_PAINT=1 WIN16_TRACE_CLIENT=1
unset WAYLAND_DISPLAY SESSION_MANAGER QT_SCALE_FACTOR QT_FONT_DPI WIN16_SCREEN
mkdir -p "$XDG_CONFIG_HOME/veltrik" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# shellcheck source=bench/session_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_bus.sh"
start_session_bus "$XDG_RUNTIME_DIR"
printf '[Veltrik]\nPalette Name=%s\n' "$palette" >"$XDG_CONFIG_HOME/veltrik/VELTRIK.INI"

# Starts the editor (or, after the run's name, another command) under
# /usr/bin/time; sets editor_pid (the program itself) and waits for its first
# frame. $1 names the run's files; $1.launch holds the wall clock just before
# the launch, in microseconds.
start_editor() {
    local run="$1" deadline=$((SECONDS + timeout_seconds))
    shift
    [ $# -gt 0 ] || set -- "$editor" "$texture"
    (
        echo "${EPOCHREALTIME/./}" >"$work/$run.launch"
        exec /usr/bin/time -v -o "$work/$run.time" "$@"
    ) >"$work/$run.out" 2>"$work/$run.err" &
    time_pid=$!
    editor_pid=""
    until grep -q '^first-frame ' "$work/$run.err" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "no first frame in run $run" >&2; cat "$work/$run.err" >&2; exit 1; }
        sleep 0.01
    done
    editor_pid="$(pgrep -P "$time_pid")"
    return 0
}

# Ends the editor and waits for /usr/bin/time to write its record.
end_run() {
    kill "$editor_pid" 2>/dev/null || true
    wait "$time_pid" 2>/dev/null || true
    editor_pid=""
    time_pid=""
}

# Milliseconds from the launch to the first frame. The host's trace line is
# "first-frame <ms since the process started> <wall clock in microseconds>";
# the process start is known only to 10 ms, so the wall clock is used when
# the line has it.
first_frame_ms() {
    local run="$1" line
    line="$(grep -m 1 '^first-frame ' "$work/$run.err")"
    set -- $line
    if [ $# -ge 3 ]; then
        awk -v shown="$3" -v launch="$(cat "$work/$run.launch")" 'BEGIN { print (shown - launch) / 1000 }'
    else
        echo "$2"
    fi
}

# The texel colour the overview shows at client pixel (x, y), as R,G,B.
expected_overview_colour() {
    local x="$1" y="$2" index
    index="$(od -An -tu1 -j $(((255 - y / 2) * 256 + x / 2)) -N1 "$texture" | tr -d ' ')"
    od -An -tu1 -j $((3 * index)) -N3 "$palette" | awk '{print $1 "," $2 "," $3}'
}

# The client pixel (x, y) of run $1 on the screen, as R,G,B: the client area
# lies where the editor said in its main window.
screen_client_colour() {
    local run="$1" x="$2" y="$3" frame client_x client_y
    frame="$(xdotool search --onlyvisible --pid "$editor_pid" --name . | head -n 1)"
    read -r client_x client_y _ <<<"$(sed -n 's/^client-area //p' "$work/$run.err" | tail -n 1)"
    import -window "$frame" "$work/frame.png"
    x=$((client_x + x)) y=$((client_y + y))
    /usr/bin/convert "$work/frame.png" -format \
        "%[fx:int(255*p{$x,$y}.r+.5)],%[fx:int(255*p{$x,$y}.g+.5)],%[fx:int(255*p{$x,$y}.b+.5)]" info:
}

# name values...: one line with the median, min and max of the values.
report() {
    local name="$1" unit="$2"
    shift 2
    printf '%s\n' "$@" | sort -g | awk -v name="$name" -v unit="$unit" '
        { v[NR] = $1 }
        END { median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%-28s %10.2f %10.2f %10.2f  %s\n", name, median, v[1], v[NR], unit }'
}

# The peak RSS of a finished run, in MiB.
peak_rss_mib() {
    local kb
    kb="$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/$1.time")"
    awk -v kb="$kb" 'BEGIN { print kb / 1024 }'
}

# Start-up: first frame and peak RSS, of the editor and of the reference window.
first_frames=()
peak_rss=()
reference_frames=()
reference_rss=()
for run in $(seq "$runs"); do
    start_editor "$run"
    if [ "$run" = 1 ]; then
        # The frame that was timed must be the texture's, not an empty window.
        want="$(expected_overview_colour 100 100)"
        got="$(screen_client_colour "$run" 100 100)"
        [ "$want" = "$got" ] || { echo "the overview shows $got at (100, 100), not $want" >&2; exit 1; }
    fi
    end_run
    first_frames+=("$(first_frame_ms "$run")")
    peak_rss+=("$(peak_rss_mib "$run")")
    if [ -n "$reference" ]; then
        start_editor "reference$run" "$reference"
        end_run
        reference_frames+=("$(first_frame_ms "reference$run")")
        reference_rss+=("$(peak_rss_mib "reference$run")")
    fi
done

# Idle: the CPU time (user + system) and the wakeups of an open window left alone.
ticks_per_second="$(getconf CLK_TCK)"
cpu_times() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
wakeups() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
idle_cpu=()
idle_wakeups=()
for run in $(seq "$idle_runs"); do
    start_editor "idle$run"
    sleep 0.5  # let the window manager's and X server's first events settle
    cpu_before="$(cpu_times "$editor_pid")"
    wakeups_before="$(wakeups "$editor_pid")"
    sleep "$idle_seconds"
    cpu_after="$(cpu_times "$editor_pid")"
    wakeups_after="$(wakeups "$editor_pid")"
    idle_cpu+=("$(awk -v a="$cpu_before" -v b="$cpu_after" -v t="$ticks_per_second" 'BEGIN { print (b - a) * 1000 / t }')")
    idle_wakeups+=("$((wakeups_after - wakeups_before))")
    end_run
done

report "StartToFirstFrame" ms "${first_frames[@]}"
report "PeakRSS" MiB "${peak_rss[@]}"
if [ -n "$reference" ]; then
    report "Reference/StartToFirstFrame" ms "${reference_frames[@]}"
    report "Reference/PeakRSS" MiB "${reference_rss[@]}"
fi
report "IdleCPU/${idle_seconds}s" ms "${idle_cpu[@]}"
report "IdleWakeups/${idle_seconds}s" count "${idle_wakeups[@]}"
