# What the converter's shell tests share: a work folder, failing and reporting, and reading bytes
# and pixels back. Sourced, never run; CONVERT_TEST names the test in its lines.
work="$(mktemp -d "${TMPDIR:-/tmp}/convert-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL [$CONVERT_TEST]: $*" >&2; exit 1; }
step() { echo "[$CONVERT_TEST] $*" >&2; }
vc() { "$convert_bin" "$@"; }

# Byte $2 of file $1; the colour of palette index $2 in palette file $1 as #RRGGBB.
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
palette_hex() { printf '#%02X%02X%02X' "$(byte "$1" $((3 * $2)))" "$(byte "$1" $((3 * $2 + 1)))" "$(byte "$1" $((3 * $2 + 2)))"; }
pixel_hex() { /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1; }
