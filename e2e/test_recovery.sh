# Unsaved work survives a lost session: SIGTERM, SIGHUP, SIGINT, SIGTERM and SIGHUP together and a killed X server each leave a recovery copy, in a spare place when the recovery folder cannot take it, which the next start names once; a box of many copies fits a 640 x 480 screen.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_views.sh"

# Job control: the editor is then started in a process group of its own, with
# SIGINT caught, not ignored as a non-interactive shell leaves it for a background job.
set -m

# The spare place in the temporary folder is this test's own.
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"

views_texture_to_paint

# A press on the overview at (200, 300) chooses the zoom block; one click
# paints zoom cell (3, 4) in colour 195, which that texel does not have.
overviewPress="200 300"
read -r zoomOriginX zoomOriginY <<<"$(views_zoom_origin $overviewPress)"
colour=195
paintedX=$((zoomOriginX + 3))
paintedY=$((zoomOriginY + 15 - 4))
expected="$E2E_TMP/expected.R8"
cp "$original" "$expected"
printf "\\$(printf '%03o' "$colour")" |
    dd of="$expected" bs=1 seek=$((paintedY * 256 + paintedX)) conv=notrunc status=none
cmp -s "$original" "$expected" && e2e_fail "the painted texel already had colour $colour"

# paint_one_texel: opens GRASS.R8 and paints the one texel, unsaved.
paint_one_texel() {
    e2e_start_editor "$texture"
    e2e_wait_for_main_title "VELTRIK - $texture"
    e2e_click $overviewPress
    e2e_click $(views_grid_cell "$colour")
    views_wait_for_client_pixel "$VIEWS_SWATCH_X" "$VIEWS_SWATCH_Y" "${VIEWS_PALETTE[$colour]}" \
        "the swatch of colour $colour"
    e2e_click $(views_zoom_cell 3 4)
    views_wait_for_client_pixel $(views_zoom_cell 3 4) "${VIEWS_PALETTE[$colour]}" "zoom cell (3 4) painted"
}

# wait_for_quick_exit WHAT: the editor ends within five seconds (the log
# says how soon, to the 50 ms with which the end is looked for).
wait_for_quick_exit() {
    local E2E_TIMEOUT=5 start
    start="$(date +%s%N)"
    e2e_wait_for_exit
    e2e_log "$1: the editor ended with exit code $E2E_EXIT_CODE within $((($(date +%s%N) - start) / 1000000)) ms"
}

# check_copy WHAT: the one recovery copy holds the painted texture, and its
# note names GRASS.R8; the texture itself is untouched.
check_copy() {
    local folder="$XDG_STATE_HOME/veltrik"
    [ -f "$folder/RECOVER1.R8" ] || e2e_fail "$1: no recovery copy; the folder holds: $(ls -A "$folder" 2>&1)"
    [ ! -e "$folder/RECOVER2.R8" ] || e2e_fail "$1: more than one recovery copy"
    cmp "$expected" "$folder/RECOVER1.R8" >&2 || e2e_fail "$1: the recovery copy is not the painted texture"
    grep -qxF "Original=$texture" "$folder/RECOVER1.INI" ||
        e2e_fail "$1: the copy's note does not name $texture: $(cat "$folder/RECOVER1.INI")"
    [ "$(stat -c %a "$folder")" = 700 ] || e2e_fail "$1: the recovery folder has mode $(stat -c %a "$folder")"
    cmp -s "$original" "$texture" || e2e_fail "$1: GRASS.R8 itself was changed"
    [ ! -e "$E2E_WORK/.veltrik-recovery" ] && [ ! -e "$HOME/.veltrik-recovery" ] ||
        e2e_fail "$1: a spare place was made, though the recovery folder took the copy"
}

# box_text: the open recovery box's text as OCR reads it from the box's
# picture (Qt gives no other way to read a message box from outside), with
# each run of blanks and line breaks made one blank: a path may be wrapped.
box_text() {
    import -window "$E2E_WINDOW" "$E2E_TMP/box.png"
    convert "$E2E_TMP/box.png" -resize 300% -colorspace Gray "$E2E_TMP/box-large.png"
    tesseract "$E2E_TMP/box-large.png" - 2>/dev/null | tr -s ' \n' '  '
}

# start_with_box NAME: starts the editor and waits for the recovery box, which
# comes before the main window can take the focus; the box is kept as
# recovery-box-NAME.png for a look with E2E_KEEP=1, its text in $boxText.
start_with_box() {
    (cd "$E2E_WORK" && exec "$E2E_EDITOR") >"$E2E_TMP/editor.out" 2>"$E2E_TMP/editor.err" &
    E2E_EDITOR_PID=$!
    e2e_wait_for_window_title "^R8 File Recovery\$"
    e2e_wait_until "the recovery box to be shown" e2e_is_viewable "$E2E_WINDOW"
    e2e_screenshot "$E2E_TMP/recovery-box-$1.png"
    boxText="$(box_text)"
}

# answer_box_and_exit: OK closes the recovery box; then File > Exit, which
# needs the main window free of boxes, ends the editor.
answer_box_and_exit() {
    e2e_key Return
    e2e_wait_for_no_window_title "^R8 File Recovery\$"
    e2e_wait_until "the editor's main window" e2e_find_main_window
    e2e_wait_until "the main window to take the focus" e2e_main_is_active
    e2e_menu alt+f x
    e2e_wait_for_exit
}

# check_next_starts WHAT NAME [WORDS...]: the next start shows the recovery box
# once, with each of WORDS in it; OK closes it, and the start after that shows
# none (File > Exit, which needs the main window free of boxes, ends it at once).
check_next_starts() {
    local what="$1" name="$2" words
    shift 2
    start_with_box "$name"
    # Blanks do not count: the OCR sometimes reads one after a dot ("/. veltrik-recovery").
    for words in "Unsaved changes were kept when Veltrik last ended." "$@"; do
        grep -qF -- "${words// /}" <<<"${boxText// /}" || e2e_fail "$what: the box does not say \"$words\": $boxText"
    done
    answer_box_and_exit

    # A box would take the focus that e2e_start_editor waits for the main window
    # to have, and would hold back File > Exit.
    e2e_start_editor
    e2e_has_no_window "^R8 File Recovery\$" || e2e_fail "$what: the recovery box came again at the third start"
    e2e_menu alt+f x
    e2e_wait_for_exit
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "$what: the third start ended with exit code $E2E_EXIT_CODE"
}

# What the box says of the one copy of GRASS.R8 (OCR may misread a digit of
# the copy's number, and the folder names, with their random letters).
copied_words=("R8: GRASS.R8")

e2e_start_display

for signal in TERM HUP INT; do
    export XDG_STATE_HOME="$E2E_TMP/state-$signal"
    paint_one_texel
    kill -s "$signal" "$E2E_EDITOR_PID"
    wait_for_quick_exit "SIG$signal"
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "SIG$signal: exit code $E2E_EXIT_CODE, not 0 as for a normal close"
    check_copy "SIG$signal"
    check_next_starts "SIG$signal" "$signal" "/state-$signal/veltrik:" "${copied_words[@]}"
    grep -qxF "Announced=1" "$XDG_STATE_HOME/veltrik/RECOVER1.INI" ||
        e2e_fail "SIG$signal: the copy is not marked as announced: $(cat "$XDG_STATE_HOME/veltrik/RECOVER1.INI")"
done

# A session's end: SIGTERM and at once SIGHUP. The ending goes on, and the
# copy's note is whole.
export XDG_STATE_HOME="$E2E_TMP/state-together"
paint_one_texel
kill -s TERM "$E2E_EDITOR_PID"
kill -s HUP "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM and SIGHUP together"
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "SIGTERM and SIGHUP: exit code $E2E_EXIT_CODE, not 0 as for a normal close"
check_copy "SIGTERM and SIGHUP together"
note="$XDG_STATE_HOME/veltrik/RECOVER1.INI"
grep -q "^Time=20" "$note" && grep -qxF "Announced=0" "$note" ||
    e2e_fail "SIGTERM and SIGHUP: the note is not whole: $(cat "$note")"
[ "$(stat -c %a "$note")" = 600 ] || e2e_fail "the note has mode $(stat -c %a "$note")"
[ "$(ls -A "$XDG_STATE_HOME/veltrik" | tr '\n' ' ')" = "RECOVER1.INI RECOVER1.R8 " ] ||
    e2e_fail "the recovery folder holds: $(ls -A "$XDG_STATE_HOME/veltrik")"
check_next_starts "SIGTERM and SIGHUP together" together "/state-together/veltrik:" "${copied_words[@]}"

# The state folder cannot be made (a file has its name): the copy goes to a
# hidden folder beside the texture, and the next start finds it there.
export XDG_STATE_HOME="$E2E_TMP/state-file"
echo x >"$XDG_STATE_HOME"
paint_one_texel
kill -s TERM "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM with a file for the state folder"
beside="$E2E_WORK/.veltrik-recovery"
grep -qxF "Veltrik: Unsaved changes were kept in $beside/RECOVER1.R8, as the recovery folder could not take them" \
    "$E2E_TMP/editor.err" || e2e_fail "stderr did not name the spare place: $(cat "$E2E_TMP/editor.err")"
cmp "$expected" "$beside/RECOVER1.R8" >&2 || e2e_fail "the copy beside the texture is not the painted texture"
[ "$(stat -c %a "$beside/RECOVER1.R8") $(stat -c %a "$beside")" = "600 700" ] ||
    e2e_fail "the spare copy and folder have modes $(stat -c %a "$beside/RECOVER1.R8") $(stat -c %a "$beside")"
check_next_starts "a copy beside the texture" beside "/work/.veltrik-recovery:" "${copied_words[@]}"
rm -r "$beside" "$HOME/.veltrik-recovery"

# A full disk under the recovery folder (a small tmpfs, where this test may
# mount one): the copy goes beside the texture, and nothing is left in the
# full folder.
export XDG_STATE_HOME="$E2E_TMP/state-full"
mkdir -p "$XDG_STATE_HOME/veltrik"
# full_disk_fail MESSAGE: the tmpfs goes before the test fails.
full_disk_fail() {
    umount -l "$XDG_STATE_HOME/veltrik"
    e2e_fail "a full disk: $1"
}
if mount -t tmpfs -o size=64k,mode=0700 tmpfs "$XDG_STATE_HOME/veltrik" 2>/dev/null; then
    dd if=/dev/zero of="$XDG_STATE_HOME/veltrik/filler" bs=4k status=none 2>/dev/null || true
    paint_one_texel
    kill -s TERM "$E2E_EDITOR_PID"
    wait_for_quick_exit "SIGTERM on a full disk"
    grep -qxF "Veltrik: Unsaved changes were kept in $beside/RECOVER1.R8, as the recovery folder could not take them" \
        "$E2E_TMP/editor.err" || full_disk_fail "stderr said: $(cat "$E2E_TMP/editor.err")"
    cmp "$expected" "$beside/RECOVER1.R8" >&2 || full_disk_fail "the copy is not the painted texture"
    [ "$(ls -A "$XDG_STATE_HOME/veltrik")" = filler ] ||
        full_disk_fail "the full folder holds $(ls -A "$XDG_STATE_HOME/veltrik")"
    umount "$XDG_STATE_HOME/veltrik"
    rm -r "$beside" "$HOME/.veltrik-recovery"
else
    e2e_log "no tmpfs can be mounted here: the full disk is left to the program tests"
fi

# A file-size limit that no place can meet: said on stderr, and nothing is
# left anywhere, not even an empty copy.
export XDG_STATE_HOME="$E2E_TMP/state-limited"
realEditor="$E2E_EDITOR"
E2E_EDITOR="$E2E_TMP/limited-editor"
printf '#!/bin/sh\nexec prlimit --fsize=4096 -- "%s" "$@"\n' "$realEditor" >"$E2E_EDITOR"
chmod +x "$E2E_EDITOR"
paint_one_texel
E2E_EDITOR="$realEditor"
kill -s TERM "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM under a file-size limit"
places="$XDG_STATE_HOME/veltrik, $beside, $HOME/.veltrik-recovery or $TMPDIR/.veltrik-recovery-$(id -u)"
grep -qxF "Veltrik: Unsaved changes could not be kept in $places" "$E2E_TMP/editor.err" ||
    e2e_fail "stderr did not say the copy was lost: $(cat "$E2E_TMP/editor.err")"
left="$(find "$XDG_STATE_HOME" "$beside" "$HOME/.veltrik-recovery" "$TMPDIR" -name '*RECOVER*' -o -name '.veltrik*' 2>/dev/null)"
[ -z "$left" ] || e2e_fail "a copy that was not kept left: $left"

# Many copies on the smallest screen of the small layout: the box names the
# ten newest, counts the rest, and fits on the screen.
export XDG_STATE_HOME="$E2E_TMP/state-many"
folder="$XDG_STATE_HOME/veltrik"
mkdir -p "$folder"
chmod 700 "$folder"
for number in $(seq 1 120); do
    cp "$expected" "$folder/RECOVER$number.R8"
    printf '[Recovered]\nOriginal=%s\nCopy=%s\nTime=2026-01-01 10:%02d:%02d UTC\nAnnounced=0\n' \
        "$E2E_WORK/A-LONGER-TEXTURE-NAME-$number.R8" "$folder/RECOVER$number.R8" $((number / 60)) $((number % 60)) \
        >"$folder/RECOVER$number.INI"
done
e2e_stop_display
E2E_SCREEN=640x480x24 e2e_start_display
start_with_box many
read -r boxX boxY boxWidth boxHeight <<<"$(e2e_frame_geometry "$E2E_WINDOW")"
e2e_log "the box of 120 copies on a 640 x 480 screen: ${boxWidth} x ${boxHeight} at ($boxX, $boxY)"
[ "$boxX" -ge 0 ] && [ "$boxY" -ge 0 ] && [ $((boxX + boxWidth)) -le 640 ] && [ $((boxY + boxHeight)) -le 480 ] ||
    e2e_fail "the box of 120 copies does not fit on a 640 x 480 screen: ${boxWidth} x ${boxHeight} at ($boxX, $boxY)"
[ "$(grep -o '\.R8: ' <<<"$boxText" | wc -l)" = 10 ] && grep -qF "110 more copies are in" <<<"$boxText" ||
    e2e_fail "the box of 120 copies says: $boxText"
answer_box_and_exit
[ "$(grep -lx "Announced=1" "$folder"/*.INI | wc -l)" = 120 ] || e2e_fail "not all 120 copies were marked announced"

# The start reads the recovery folder with one listing: with no copies, it
# opens no note at all.
export XDG_STATE_HOME="$E2E_TMP/state-empty"
E2E_EDITOR="$E2E_TMP/traced-editor"
printf '#!/bin/sh\nexec strace -f -qq -e trace=openat,open -o "%s" "%s" "$@"\n' "$E2E_TMP/start.trace" "$realEditor" \
    >"$E2E_EDITOR"
chmod +x "$E2E_EDITOR"
e2e_start_editor
E2E_EDITOR="$realEditor"
e2e_menu alt+f x
e2e_wait_for_exit
listings="$(grep -c "\"$XDG_STATE_HOME/veltrik\", O_RDONLY.*O_DIRECTORY" "$E2E_TMP/start.trace")"
notes="$(grep -c "RECOVER" "$E2E_TMP/start.trace")"
[ "$listings" = 1 ] && [ "$notes" = 0 ] ||
    e2e_fail "the start listed the recovery folder $listings times and opened $notes notes"
e2e_stop_display
e2e_start_display

# SIGTERM while the Exit question waits for an answer: the copy is kept and
# the editor ends without saving over GRASS.R8.
export XDG_STATE_HOME="$E2E_TMP/state-question"
paint_one_texel
e2e_menu alt+f x
e2e_wait_for_window_title "^Exit Confirmation\$"
kill -s TERM "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM under the Exit question"
check_copy "SIGTERM under the Exit question"

# An editor with nothing to keep leaves no copy.
export XDG_STATE_HOME="$E2E_TMP/state-unmodified"
e2e_start_editor "$texture"
e2e_wait_for_main_title "VELTRIK - $texture"
kill -s TERM "$E2E_EDITOR_PID"
wait_for_quick_exit "SIGTERM, unmodified"
[ -z "$(ls -A "$XDG_STATE_HOME/veltrik" 2>/dev/null)" ] ||
    e2e_fail "an unmodified texture left: $(ls -A "$XDG_STATE_HOME/veltrik")"

# The X server hangs (stopped) under the editor: the copy is still kept, and
# the ending is over within its deadline of 10 seconds, by the deadline if
# the editor waits for the display on its way out.
export XDG_STATE_HOME="$E2E_TMP/state-hung"
paint_one_texel
kill -s STOP "$DISPLAY_XVFB_PID"
start="$SECONDS"
kill -s TERM "$E2E_EDITOR_PID"
kill -s HUP "$E2E_EDITOR_PID"
E2E_TIMEOUT=20 e2e_wait_for_exit
kill -s CONT "$DISPLAY_XVFB_PID"
e2e_log "the hung X server: the editor ended with exit code $E2E_EXIT_CODE after $((SECONDS - start)) s"
[ $((SECONDS - start)) -le 12 ] || e2e_fail "the hung X server: the ending took $((SECONDS - start)) s"
check_copy "the hung X server"

# The X server goes away under the editor.
export XDG_STATE_HOME="$E2E_TMP/state-display"
paint_one_texel
kill -9 "$DISPLAY_XVFB_PID"
wait "$DISPLAY_XVFB_PID" 2>/dev/null
DISPLAY_XVFB_PID=""
wait_for_quick_exit "the killed X server"
grep -q "X11 connection broke" "$E2E_TMP/editor.err" ||
    e2e_log "the editor said on losing the display: $(cat "$E2E_TMP/editor.err")"
check_copy "the killed X server"
e2e_kill "$DISPLAY_WM_PID"
DISPLAY_WM_PID=""
e2e_start_display
check_next_starts "the killed X server" display "/state-display/veltrik:" "${copied_words[@]}"

e2e_pass
