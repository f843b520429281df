#!/usr/bin/env bash
# Measures the wall-clock time from the start of the program to its first
# presented frame and to the main menu waiting for a choice (past the logos,
# the title and the growing panel), headless and in a real window under a
# private Xvfb, over a copy of the demo's data. The program itself reports
# both moments (--startup-times); RUNS starts of each (default 3).
#   scripts/measure-startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
game="$PWD/build/bin/VaskVeltrix"
vvtool="$PWD/build/bin/vvtool"
data="$PWD/build/data"
[ -f "$data/MENU.PAK" ] || { echo "measure-startup: build the demo data first (cmake --build build)" >&2; exit 1; }
. scripts/private-x.sh
work=$(mktemp -d)
game_pid=""
xvfb_pid=""
cleanup() {
  set +e
  vv_stop_game_and_x
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/game"
cp -r "$data/." "$work/game/"
cd "$work/game"
export VASK_REGISTRY="$work/registry.ini" VASK_LOCK_FILE="$work/lock"
"$vvtool" settings create --directory "$work/game" >/dev/null  # as installed: in a window
printf '13000 close\n' >"$work/close.txt"

# The two report lines of one run's standard error, in ms.
times_of() {
  local t
  t=($(sed -n 's/^startup: .* after \([0-9]*\) ms.*/\1/p' "$1"))
  echo "first frame ${t[0]:-?} ms, main menu waiting ${t[1]:-?} ms"
}

for _ in $(seq "$runs"); do
  "$game" --headless --no-sound --replay "$work/close.txt" --startup-times >/dev/null 2>"$work/err.txt" || true
  echo "headless: $(times_of "$work/err.txt")"
done

vv_start_private_x "$work" || { echo "measure-startup: Xvfb did not start" >&2; exit 1; }
for _ in $(seq "$runs"); do
  SDL_AUDIODRIVER=dummy "$game" --window-scale 1 --startup-times >/dev/null 2>"$work/err.txt" & game_pid=$!
  for _ in $(seq 400); do grep -q "main menu waiting" "$work/err.txt" && break; sleep 0.05; done
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=""
  echo "xvfb:     $(times_of "$work/err.txt")"
done
