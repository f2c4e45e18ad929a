#!/usr/bin/env bash
# Installs what is missing, builds and starts cw_velmo in its data folder outside the checkout, the one the
# desktop launcher uses ($XDG_DATA_HOME/cw_velmo, by default ~/.local/share/cw_velmo); it says where.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
exec "$top/build/trainer/cw_velmo-launcher"
