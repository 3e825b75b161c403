# What the scripts share: the source and build folders, the job cap for test runs, the
# warnings option of CI's builds, the installed files, and reading the editor's settings file.
# Sourced, never run.
#   VELTRIK_BUILD_DIR           the build folder (default: build/ in the source folder)
#   VELTRIK_SANITIZE_BUILD_DIR  the sanitized build of scripts/test-sanitized.sh (default: build-sanitize/)
#   VELTRIK_FUZZ_BUILD_DIR      the fuzz targets' build of fuzz/run.sh (default: build-fuzz/)

VELTRIK_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELTRIK_BUILD_DIR="${VELTRIK_BUILD_DIR:-$VELTRIK_SOURCE_DIR/build}"
VELTRIK_SANITIZE_BUILD_DIR="${VELTRIK_SANITIZE_BUILD_DIR:-$VELTRIK_SOURCE_DIR/build-sanitize}"
VELTRIK_FUZZ_BUILD_DIR="${VELTRIK_FUZZ_BUILD_DIR:-$VELTRIK_SOURCE_DIR/build-fuzz}"

# How many tests run at once: every core, but no more than 8, as the end-to-end tests
# each start an X server, a window manager and the editor.
veltrik_test_jobs() {
  local cores
  cores="$(nproc)"
  echo $((cores > 8 ? 8 : cores))
}

# The files an installation of this build holds, relative to its prefix, sorted: those of
# desktop/installed-files and the plug-ins the build made (plugins/CMakeLists.txt lists them).
veltrik_installed_files() {
  cat "$VELTRIK_SOURCE_DIR/desktop/installed-files" "$VELTRIK_BUILD_DIR/plugins/installed-files" | LC_ALL=C sort
}

# The CMake option on compiler warnings: errors in CI's builds (CI=true), warnings in a user's.
veltrik_warnings_option() {
  if [ "${CI:-}" = true ]; then echo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON; else echo -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF; fi
}

# ini_awk FILE [AWK OPTION...] PROGRAM: runs the awk PROGRAM over a settings file with
# each line read as the editor reads it: names ignore case, blanks and tabs around names
# and values do not count, one pair of quotes around a value goes, ";" starts a comment.
#   header   1 on a "[section]" line
#   section  the current section's name, in lower case ("" before the first)
#   key      the line's key in lower case; "" on a line that holds none
#   value    the line's value
ini_awk() {
  local file="$1"
  local program="${*: -1}"
  awk "${@:2:$#-2}" '
    function trim(text) { gsub(/^[ \t\r]+|[ \t\r]+$/, "", text); return text }
    { header = 0; key = ""; value = ""
      line = trim($0); first = substr(line, 1, 1); equals = index($0, "=") }
    first == "[" && index(line, "]") > 0 {
      header = 1; section = tolower(trim(substr(line, 2, index(line, "]") - 2)))
    }
    first != "[" && first != ";" && equals > 0 {
      key = tolower(trim(substr($0, 1, equals - 1)))
      value = trim(substr($0, equals + 1))
      quote = substr(value, 1, 1)
      if (length(value) >= 2 && (quote == "\"" || quote == "\047") && substr(value, length(value)) == quote)
        value = substr(value, 2, length(value) - 2)
    }
    '"$program" "$file"
}

# ini_value FILE SECTION KEY: prints the value the editor reads for KEY in SECTION,
# that of the first such line; nothing when there is none.
ini_value() {
  ini_awk "$1" -v section_name="${2,,}" -v key_name="${3,,}" '
    key != "" && section == section_name && key == key_name { print value; exit }'
}
