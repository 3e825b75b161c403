#!/usr/bin/env bash
# Builds the benchmarks in Release and prints every figure: painting, editing and
# files (Google Benchmark), start-up, peak RSS and idle CPU of the real editor
# under Xvfb, then the editor beside its peers (bench/peers.sh). Arguments go to
# the Google Benchmark programs.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VELTRIK_BUILD_DIR:-$source_dir/build-bench}"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELTRIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target veltrik_bench veltrik_program_bench veltrik veltrik_reference_window \
  veltrik_peer_watch veltrik_floor_window veltrik-convert sample -j8 >/dev/null
"$build_dir/bench/veltrik_bench" "$@"
"$build_dir/bench/veltrik_program_bench" "$@"
REFERENCE_WINDOW="$build_dir/bench/veltrik_reference_window" bash "$source_dir/bench/startup.sh" "$build_dir/veltrik"
bash "$source_dir/bench/convert.sh" "$build_dir"
bash "$source_dir/bench/peers.sh" "$build_dir"
