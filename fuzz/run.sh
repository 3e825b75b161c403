#!/usr/bin/env bash
# Builds the fuzz targets with clang into VELTRIK_FUZZ_BUILD_DIR (default build-fuzz/, see
# scripts/lib.sh) and runs each for a while on its corpus.
#   fuzz/run.sh [SECONDS]   (default 60 each)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$VELTRIK_SOURCE_DIR"
seconds=${1:-60}
build="$VELTRIK_FUZZ_BUILD_DIR"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTRIK_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_profile fuzz_help_file fuzz_texture_file fuzz_convert_files
status=0
for target in profile help_file texture_file convert_files; do
  work=$(mktemp -d)
  log="$build/fuzz_$target.log"
  cp -r "fuzz/corpus/$target/." "$work/"
  echo "== fuzz_$target for ${seconds}s"
  # New inputs go to a scratch copy, so the committed corpus stays as it is.
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -max_len=140000 -rss_limit_mb=2048 -artifact_prefix="$build/fuzz_${target}-" "$work" >"$log" 2>&1; then
    grep -E '^#[0-9]+ +DONE|^stat::(number_of_executed_units|peak_rss_mb)' "$log"
  else
    echo "fuzz_$target found a fault:"; tail -n 40 "$log"; status=1
  fi
  rm -rf "$work"
done
exit $status
