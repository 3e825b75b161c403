#!/usr/bin/env bash
# Configures and builds into the build folder (VELTRIK_BUILD_DIR, default build/): the editor,
# veltrik-convert, their tests and benchmarks; with --programs the editor, veltrik-convert and
# the sample only, with nothing configured or built that the tests and benchmarks need.
# Under CI=true a compiler warning fails the build.
# Usage: scripts/build.sh [--programs]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$VELTRIK_SOURCE_DIR"
case "${1:-}" in
  "")
    options=(-DVELTRIK_BUILD_TESTS=ON -DVELTRIK_BUILD_BENCHMARKS=ON "$(veltrik_warnings_option)")
    targets=() ;;
  --programs)
    # A build folder that scripts/test.sh made keeps its tests: they are only not built here.
    options=()
    [ -f "$VELTRIK_BUILD_DIR/CMakeCache.txt" ] ||
      options=(-DVELTRIK_BUILD_TESTS=OFF -DVELTRIK_BUILD_BENCHMARKS=OFF "$(veltrik_warnings_option)")
    targets=(--target veltrik veltrik-convert sample) ;;
  *) echo "usage: $0 [--programs]" >&2; exit 2 ;;
esac
cmake -S . -B "$VELTRIK_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${options[@]}" >/dev/null
cmake --build "$VELTRIK_BUILD_DIR" -j "$(nproc)" "${targets[@]}"
