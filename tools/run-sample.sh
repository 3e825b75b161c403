#!/usr/bin/env bash
# Opens the editor on the sample texture, with settings of its own under the build folder, where the
# sample palette is named when none is named yet. The user's own settings are never read or written.
# Usage: tools/run-sample.sh [texture]   (build first: scripts/build.sh)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
root="$VELTRIK_SOURCE_DIR"
build="$VELTRIK_BUILD_DIR"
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
# The settings file of the editor. Its section and key names, like Windows 3.x's, ignore case.
settings_dir="$XDG_CONFIG_HOME/veltrik"
settings="$settings_dir/VELTRIK.INI"
mkdir -p "$settings_dir"
touch "$settings"

if [ -z "$(ini_value "$settings" Veltrik "Palette Name")" ]; then
  # Drop an empty "Palette Name=" line, then add the key to the section (or the section itself).
  ini_awk "$settings" -v palette="$sample_palette" '
       header { print; if (section == "veltrik" && !done) { print "Palette Name=" palette; done = 1 }
                next }
       section == "veltrik" && key == "palette name" { next }
       { print }
       END { if (!done) { print "[Veltrik]"; print "Palette Name=" palette } }' >"$settings.new"
  mv "$settings.new" "$settings"
fi

if [ "$#" -gt 0 ]; then
  exec "$build/veltrik" "$@"
fi
exec "$build/veltrik" "$sample_texture"
