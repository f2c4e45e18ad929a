#!/usr/bin/env bash
# Installs what is missing, builds and starts cw_velmo in the current folder (its files are kept there).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
exec "$top/build/trainer/cw_velmo"
