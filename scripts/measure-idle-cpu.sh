#!/usr/bin/env bash
# Measures the CPU the game uses on an idle screen in a real window (under a
# private Xvfb): prints the share of one core over SECONDS (default 10). With
# the demo's data built, the idle screen is the first scene of a new game.
#   scripts/measure-idle-cpu.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
game="$PWD/build/bin/VaskVeltrix"
work=$(mktemp -d)
cleanup() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
game_pid=""
trap cleanup EXIT
Xvfb :93 -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb_pid=$!
sleep 1
if [ -d build/data ]; then cp -r build/data/. "$work"/; fi
cd "$work"
DISPLAY=:93 VASK_REGISTRY="$work/registry.ini" VASK_LOCK_FILE="$work/lock" "$game" >/dev/null 2>&1 & game_pid=$!
sleep 2
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14+$15}' /proc/$game_pid/stat)
sleep "$secs"
t1=$(awk '{print $14+$15}' /proc/$game_pid/stat)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$secs" 'BEGIN { printf "idle screen: %.1f%% of one core over %d s\n", 100 * d / hz / s, s }'
