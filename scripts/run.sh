#!/usr/bin/env bash
# From a fresh Debian 12 or 13 machine: install what building and running needs, build the editor
# and veltrik-convert, and open the editor on the sample texture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --programs
exec bash tools/run-sample.sh "$@"
