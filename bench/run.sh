#!/usr/bin/env bash
# Builds the display benchmark in Release and prints its figures and ratios.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$source_dir/build-bench}"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELTRIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target veltrik_bench -j8 >/dev/null
"$build_dir/bench/veltrik_bench" "$@"
