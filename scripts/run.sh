#!/usr/bin/env bash
# From a fresh Debian 12 machine: install what is missing, build, and open the editor on the sample texture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec bash tools/run-sample.sh "$@"
