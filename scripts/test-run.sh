#!/usr/bin/env bash
# Runs scripts/run.sh twice, as a new user would, with a fresh HOME under Xvfb: the editor opens the
# sample both times (the second time without asking for a palette), and $HOME/.config and
# $HOME/.local/state are never made: the settings live under build/run-home/.
# Usage: scripts/test-run.sh   (uses and builds VELTRIK_BUILD_DIR, default build/, as scripts/run.sh does)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
root="$VELTRIK_SOURCE_DIR"
build="$VELTRIK_BUILD_DIR"
run_home="$build/run-home"
bash "$root/scripts/build.sh"

# lib.sh gives the display and window manager, and a private home of its own with a .config folder;
# the runs get a fresh home without one.
set +e
set -- "$build/veltrik"
source "$root/e2e/lib.sh"
fresh_home="$E2E_TMP/fresh-home"
mkdir -p "$fresh_home"
export HOME="$fresh_home"
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME

# The run's own settings start empty too, and are put back as they were afterwards.
saved_run_home=""
if [ -e "$run_home" ]; then
    saved_run_home="$E2E_TMP/saved-run-home"
    mv "$run_home" "$saved_run_home" || e2e_fail "could not set $run_home aside"
fi
restore_run_home() {
    rm -rf "$run_home"
    [ -z "$saved_run_home" ] || mv "$saved_run_home" "$run_home"
}
trap 'restore_run_home; e2e_cleanup' EXIT

e2e_start_display
E2E_EDITOR="$(command -v bash)"
for run in first second; do
    e2e_start_editor "$root/scripts/run.sh"
    e2e_wait_for_main_title "VELTRIK - $build/sample/SAMPLE.R8"
    e2e_has_no_window "^PAL File Open\$" || e2e_fail "the $run run asked for a palette"
    e2e_menu alt+f x
    e2e_wait_for_exit
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "the $run run ended with exit code $E2E_EXIT_CODE"
    for folder in .config .local/state; do
        [ ! -e "$fresh_home/$folder" ] || e2e_fail "the $run run made \$HOME/$folder: $(find "$fresh_home/$folder" | head)"
    done
    e2e_log "the $run run opened the sample and left \$HOME/.config alone"
done
grep -qx "Palette Name=$build/sample/SAMPLE.PAL" "$run_home/config/veltrik/VELTRIK.INI" ||
    e2e_fail "the run's own settings do not name the sample palette: $(cat "$run_home/config/veltrik/VELTRIK.INI")"
e2e_pass
