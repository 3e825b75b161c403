# What the scripts share: the source and build folders, the job cap for test runs, and
# reading the editor's settings file. Sourced, never run.
#   VELTRIK_BUILD_DIR   the build folder (default: build/ in the source folder)

VELTRIK_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELTRIK_BUILD_DIR="${VELTRIK_BUILD_DIR:-$VELTRIK_SOURCE_DIR/build}"

# How many tests run at once: every core, but no more than 8, as the end-to-end tests
# each start an X server, a window manager and the editor.
veltrik_test_jobs() {
  local cores
  cores="$(nproc)"
  echo $((cores > 8 ? 8 : cores))
}

# ini_awk FILE [AWK OPTION...] PROGRAM: runs the awk PROGRAM over a settings file with
# each line read as the editor reads it. Section and key names ignore case, blanks and
# tabs around them and around values do not count:
#   header   1 on a "[section]" line
#   section  the current section's name, in lower case ("" before the first)
#   key      the line's key in lower case; "" on a line without "="
#   value    the line's value
ini_awk() {
  local file="$1"
  local program="${*: -1}"
  awk "${@:2:$#-2}" '
    { header = 0; key = ""; value = ""
      equals = index($0, "=") }
    /^[ \t]*\[/ { header = 1; section = tolower($0); gsub(/[][ \t\r]/, "", section) }
    !header && equals > 0 {
      key = tolower(substr($0, 1, equals - 1)); gsub(/^[ \t]+|[ \t\r]+$/, "", key)
      value = substr($0, equals + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", value)
    }
    '"$program" "$file"
}

# ini_value FILE SECTION KEY: prints the value the editor reads for KEY in SECTION,
# that of the first such line; nothing when there is none.
ini_value() {
  ini_awk "$1" -v section_name="${2,,}" -v key_name="${3,,}" '
    !header && section == section_name && key == key_name { print value; exit }'
}
