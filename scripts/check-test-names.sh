#!/usr/bin/env bash
# Fails, naming them, on test names that are long or unstable: over 100 characters,
# a dump of a case's bytes or an address, or a case of a table named by its number
# where a name generator should name it. Reads every test program's list and what
# ctest calls each test, in the build folder (VELTRIK_BUILD_DIR, default build/).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$VELTRIK_BUILD_DIR"
names="$(mktemp)"
trap 'rm -f "$names"' EXIT
# A test program's list: "Suite." lines, then "  Test" lines, each with any "# GetParam() = ..." after it.
find . -name '*_tests' -type f -executable -print0 | while IFS= read -r -d '' program; do
  QT_QPA_PLATFORM=offscreen "$program" --gtest_list_tests 2>/dev/null |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
done >"$names"
ctest -N | sed -nE 's/^ *Test +#[0-9]+: //p' >>"$names"
bad="$(awk 'length($0) > 100 || /byte object|0x[0-9a-fA-F]{6}|\/[0-9]+$/' "$names" | sort -u)"
if [ -n "$bad" ]; then
  echo "Test names too long, with bytes or addresses in them, or cases named by number:"
  echo "$bad"
  exit 1
fi
