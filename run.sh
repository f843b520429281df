#!/usr/bin/env bash
# Installs what is missing, builds, generates the demo data and starts the game.
# Extra arguments go to the game (for example --window-scale 1).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vv_install_deps

cmake --preset default >/dev/null
cmake --build build -j "$(nproc)"

datadir="$PWD/build/data"
mkdir -p "$datadir"
vvtool="$PWD/build/bin/vvtool"
# As an installer would: create the settings key once, pointing at the data.
if ! "$vvtool" settings show >/dev/null 2>&1; then
  "$vvtool" settings create --directory "$datadir"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here. Run the game headless, e.g.: (cd $datadir && $PWD/build/bin/VaskVeltrix --headless --replay REPLAY.txt)"
  exit 1
fi
cd "$datadir"
exec ./VaskVeltrix "$@"
