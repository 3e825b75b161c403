#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what .clang-format makes of it,
# and names the lines. clang-format comes from scripts/install-deps.sh --test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$VELTRIK_SOURCE_DIR"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
