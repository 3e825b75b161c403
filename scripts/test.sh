#!/usr/bin/env bash
# From a fresh Debian 12 machine: install what is missing, build, and run every test
# (unit tests through the scripted host, end-to-end tests of the real window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))"
