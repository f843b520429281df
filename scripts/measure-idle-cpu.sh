#!/usr/bin/env bash
# Measures the CPU the game uses while it waits for the player, in a real
# window (under a private Xvfb, SDL's dummy sound driver), over a copy of the
# demo's data with an installer's settings (windowed): prints the share of
# one core over SECONDS (default 10) taken by the game's process (all its
# threads, including a software renderer's) and, beside it, by Xvfb.
#   scripts/measure-idle-cpu.sh [SECONDS] [menu|scene|ingame|chooser|all]
#     menu (default): the main menu waiting for a choice, past the logos
#     scene:          SC034 of a new game (--new-game), the hero standing
#                     ("game" is the old name of this one)
#     ingame:         the same with the in-game menu open (F4)
#     chooser:        the same with the save chooser open (F2)
#     all:            each of them in turn
# Beside the figures: how the picture reached the window (the SDL backend's
# choice, VASK_SDL_DEBUG) and how many pictures a second changed. Set
# VASK_SDL_PRESENT=texture or =surface to measure one way against the other.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
what=${2:-menu}
game="$PWD/build/bin/VaskVeltrix"
vvtool="$PWD/build/bin/vvtool"
data="$PWD/build/data"
[ -f "$data/MENU.PAK" ] || { echo "measure-idle-cpu: build the demo data first (cmake --build build)" >&2; exit 1; }
case "$what" in
  menu | scene | game | ingame | chooser | all) ;;
  *) echo "measure-idle-cpu: menu, scene, ingame, chooser or all, not $what" >&2; exit 2 ;;
esac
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
vv_start_private_x "$work" || { echo "measure-idle-cpu: Xvfb did not start" >&2; exit 1; }

ticks() { awk '{print $14+$15}' "/proc/$1/stat"; }
# A key held as a hand holds it: the game polls the keyboard every 40 ms.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

measure() {
  local which=$1 args=() settle keys=()
  case "$which" in
    menu) settle=15 ;;  # logos, title and the panel take 11-14 s
    scene | game) args=(--new-game); settle=4 ;;
    ingame) args=(--new-game); settle=4; keys=(F4) ;;
    chooser) args=(--new-game); settle=4; keys=(F2) ;;
  esac
  rm -rf "$work/game"
  mkdir "$work/game"
  cp -r "$data/." "$work/game/"
  export VASK_REGISTRY="$work/game/registry.ini" VASK_LOCK_FILE="$work/game/lock"
  "$vvtool" settings create --directory "$work/game" >/dev/null
  (cd "$work/game" && SDL_AUDIODRIVER=dummy VASK_SDL_DEBUG=1 VASK_SDL_DEBUG_SECONDS=1 exec "$game" --window-scale 1 "${args[@]}" >/dev/null 2>"$work/stderr") & game_pid=$!
  sleep "$settle"
  local window
  window=$(xdotool search --name '^Vask Veltrix$' | head -1)
  xdotool windowfocus "$window" 2>/dev/null || true
  for k in "${keys[@]}"; do press "$k"; sleep 1.5; done
  local hz g0 g1 x0 x1
  hz=$(getconf CLK_TCK)
  g0=$(ticks "$game_pid") x0=$(ticks "$xvfb_pid")
  local lines0
  lines0=$(wc -l <"$work/stderr")
  sleep "$secs"
  g1=$(ticks "$game_pid") x1=$(ticks "$xvfb_pid")
  # How the picture goes to the window; a software rasteriser's threads
  # count as the game's.
  local renderer="presented through an unknown way"
  if grep -q "window's pixels" "$work/stderr"; then renderer="the window's pixels, changed rectangles only"
  elif grep -q "renderer's texture" "$work/stderr"; then renderer="an SDL renderer's texture"; fi
  if grep -q -E 'swrast|llvmpipe|libgallium' "/proc/$game_pid/maps"; then renderer="$renderer; Mesa's software GL loaded"; fi
  # The backend counts changed pictures each second: those of the
  # seconds measured (the first one began a little earlier).
  local rate
  rate=$(tail -n +"$((lines0 + 2))" "$work/stderr" | grep -o '([0-9.]*/s)' | tr -d '()/s' |
    awk '{ sum += $1; n++ } END { if (n) printf "%.1f", sum / n }')
  [ -n "$rate" ] && renderer="$renderer; ${rate} changed pictures a second"
  awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$secs" -v w="$which" -v r="$renderer" \
    'BEGIN { printf "idle %s: %.1f%% of one core over %d s (Xvfb %.1f%%; %s)\n", w, 100 * g / hz / s, s, 100 * x / hz / s, r }'
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

if [ "$what" = all ]; then
  for w in menu scene ingame chooser; do measure "$w"; done
else
  measure "$what"
fi
