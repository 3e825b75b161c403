# The shortcut keys of test_keys.sh with the editor as a client of weston: the same checks on the files written, the settings and the exit code.
KEYS_DISPLAY=--wayland
source "$(dirname "$0")/test_keys.sh"
