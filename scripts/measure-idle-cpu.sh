#!/usr/bin/env bash
# Measures the CPU the game uses while it waits for the player, in a real
# window (under a private Xvfb), over a copy of the demo's data: prints the
# share of one core over SECONDS (default 10).
#   scripts/measure-idle-cpu.sh [SECONDS] [menu|game]
#     menu (default): the main menu waiting for a choice, past the logos
#     game:           the first scene of a new game (--new-game)
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
what=${2:-menu}
game="$PWD/build/bin/VaskVeltrix"
data="$PWD/build/data"
[ -f "$data/MENU.PAK" ] || { echo "measure-idle-cpu: build the demo data first (cmake --build build)" >&2; exit 1; }
work=$(mktemp -d)
cleanup() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
game_pid=""
trap cleanup EXIT
mkdir "$work/game"
cp -r "$data/." "$work/game/"
# A display number no other X server holds: Xvfb picks it and tells.
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 & xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"
cd "$work/game"
case "$what" in
  menu) args=(); settle=14 ;;  # logos, title and the panel take about 11 s
  game) args=(--new-game); settle=3 ;;
  *) echo "measure-idle-cpu: menu or game, not $what" >&2; exit 2 ;;
esac
DISPLAY="$display" VASK_REGISTRY="$work/registry.ini" VASK_LOCK_FILE="$work/lock" "$game" "${args[@]}" >/dev/null 2>&1 & game_pid=$!
sleep "$settle"
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14+$15}' /proc/$game_pid/stat)
sleep "$secs"
t1=$(awk '{print $14+$15}' /proc/$game_pid/stat)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$secs" -v w="$what" \
  'BEGIN { printf "idle %s: %.1f%% of one core over %d s\n", w, 100 * d / hz / s, s }'
