#!/usr/bin/env bash
# Measures how far a movie's pictures are from its sound: plays it headless
# (virtual clock) with its sound, presented frames and their times written
# out, then pairs each sync mark's click with the first frame showing the
# mark (vvtool movie sync). Goals: each offset within +-45 ms, spread under 25 ms.
#   scripts/movie-drift.sh [NAME]      (default DEMO.AVX, from build/data)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
data=$root/build/data
name=${1:-DEMO.AVX}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/frames"
export VASK_REGISTRY="$work/registry.ini" VASK_LOCK_FILE="$work/lock"
"$root/build/bin/vvtool" settings create --directory "$data" >/dev/null
(cd "$data" && "$root/build/bin/VaskVeltrix" --headless --movie "$name" --audio-out "$work/sound.wav" \
   --frames-dir "$work/frames" --frame-times "$work/times.txt")
"$root/build/bin/vvtool" movie sync "$work/sound.wav" "$work/frames" "$work/times.txt" | tee "$work/sync.txt"
awk '/^mark / { o = $NF; if (o > 45 || o < -45) bad = 1 }
     /^marks / { if ($NF >= 25) bad = 1 }
     END { print bad ? "goals missed (each within +-45 ms, spread under 25 ms)" : "goals met (each within +-45 ms, spread under 25 ms)"; exit bad }' "$work/sync.txt"
