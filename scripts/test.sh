#!/usr/bin/env bash
# From a fresh Debian 12 or 13 machine: install what is missing, build, and run every test
# (unit tests through the scripted host, end-to-end tests of the real window under Xvfb).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bash "$VELTRIK_SOURCE_DIR/scripts/install-deps.sh" --test
bash "$VELTRIK_SOURCE_DIR/scripts/build.sh"
cd "$VELTRIK_BUILD_DIR"
ctest --output-on-failure -j "$(veltrik_test_jobs)"
