#!/usr/bin/env bash
# Configures and builds the editor, its tests and benchmarks into the build folder
# (VELTRIK_BUILD_DIR, default build/).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$VELTRIK_SOURCE_DIR"
cmake -S . -B "$VELTRIK_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$VELTRIK_BUILD_DIR" -j "$(nproc)"
