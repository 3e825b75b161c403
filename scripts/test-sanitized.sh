#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into VELTRIK_SANITIZE_BUILD_DIR
# (default build-sanitize/, see scripts/lib.sh) and
# runs every test against it, leaks included: first the tests through the scripted
# and offscreen hosts, then the end-to-end tests of the real window under Xvfb
# (e2e/lib.sh adds the options under which the X and Qt libraries start).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$VELTRIK_SOURCE_DIR"
bash scripts/install-deps.sh --test
cmake -S . -B "$VELTRIK_SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRIK_SANITIZE=ON \
  -DVELTRIK_BUILD_BENCHMARKS=OFF "$(veltrik_warnings_option)" >/dev/null
cmake --build "$VELTRIK_SANITIZE_BUILD_DIR" -j "$(nproc)"
cd "$VELTRIK_SANITIZE_BUILD_DIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs="$(veltrik_test_jobs)"
ctest --output-on-failure -LE e2e -j "$jobs"
# With no session bus, D-Bus would start one for the editor: it forks from a
# thread of Qt's, and the child can hang for good in the sanitizer's allocator
# before it runs dbus-launch, and the editor with it. A bus address that does
# not exist fails at once instead. The sanitized editor starts and draws a few
# times slower: longer waits.
DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/veltrik-no-session-bus" \
  E2E_TIMEOUT=60 ctest --output-on-failure -L e2e -j "$jobs"
