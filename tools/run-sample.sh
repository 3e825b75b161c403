#!/usr/bin/env bash
# Opens the editor on the sample texture, with settings of its own under the build folder, where the
# sample palette is named when none is named yet. The user's own settings are never read or written.
# Usage: tools/run-sample.sh [texture]   (build first: scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELTRIK_BUILD_DIR:-$root/build}"
sample_texture="$build/sample/SAMPLE.R8"
sample_palette="$build/sample/SAMPLE.PAL"

for file in "$build/veltrik" "$sample_texture" "$sample_palette"; do
  if [ ! -e "$file" ]; then
    echo "run-sample: $file is missing; build first (bash scripts/build.sh)" >&2
    exit 1
  fi
done

# The editor's path buffers hold 99 characters; it refuses longer paths.
if [ "${#sample_palette}" -gt 99 ]; then
  echo "run-sample: $sample_palette is longer than 99 characters; build in a shorter folder" >&2
  exit 1
fi

# The editor's settings and recovery copies live here, not in ~/.config and ~/.local/state: the
# sample palette's path is this clone's, and would break the user's own editor once the clone moves.
run_home="$build/run-home"
export XDG_CONFIG_HOME="$run_home/config" XDG_STATE_HOME="$run_home/state"
# The settings file of the editor. Its section and key names, like Windows', ignore case.
settings_dir="$XDG_CONFIG_HOME/veltrik"
settings="$settings_dir/VELTRIK.INI"
mkdir -p "$settings_dir"
touch "$settings"

palette_named() {
  awk 'BEGIN { found = 0 }
       /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\r]/, "", section); next }
       section == "[veltrik]" {
         split($0, pair, "=")
         key = tolower(pair[1]); gsub(/^[ \t]+|[ \t\r]+$/, "", key)
         value = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", value)
         if (index($0, "=") > 0 && key == "palette name" && value != "") found = 1
       }
       END { exit found ? 0 : 1 }' "$settings"
}

if ! palette_named; then
  # Drop an empty "Palette Name=" line, then add the key to the section (or the section itself).
  awk -v palette="$sample_palette" '
       /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\r]/, "", section)
                     print; if (section == "[veltrik]" && !done) { print "Palette Name=" palette; done = 1 }
                     next }
       section == "[veltrik]" { key = $0; sub(/=.*/, "", key); key = tolower(key)
                                gsub(/^[ \t]+|[ \t\r]+$/, "", key)
                                if (index($0, "=") > 0 && key == "palette name") next }
       { print }
       END { if (!done) { print "[Veltrik]"; print "Palette Name=" palette } }' \
    "$settings" >"$settings.new"
  mv "$settings.new" "$settings"
fi

if [ "$#" -gt 0 ]; then
  exec "$build/veltrik" "$@"
fi
exec "$build/veltrik" "$sample_texture"
