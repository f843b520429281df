#!/usr/bin/env bash
# Plays the demo in a real window: the program with SDL's video on a private
# Xvfb (-noreset, -displayfd) and SDL's dummy sound driver, over a copy of the
# demo's data, driven by xdotool as a player would: the main menu, "Start",
# a walk in SC034, a talk with the innkeeper and a dialogue choice, a save
# through the chooser under a typed name, the in-game menu, and the quit
# prompt twice (the first yes shows the closing panorama SC008B, the second
# ends the program: "OK. Bye!", exit code 1).
#
# The same inputs are first played headless (a replay written below); at
# every moment the window must show what the headless run showed. The script
# waits for each moment (a line in the --trace file, or the window's picture
# becoming the headless one), never for a fixed long time, and fails when a
# moment does not come within its time. Window dumps (xwd) are converted by
# "vvtool screen xwd2png" and compared by "vvtool screen compare" with:
#   --level 1  SDL's renderer and the headless screenshots widen the 5- and
#              6-bit channels to 8 bits with different rounding: the same
#              picture differs by at most 1 in a channel (measured: every
#              moment's largest difference outside the rectangles below is 1);
#   --ignore   the rectangles that move on their own in real time: the main
#              menu's disc animation and blinking car, the fountain and the
#              cat in SC034, the caret of the chooser's name entry, the
#              chooser's dates (the real clock against the virtual one), and
#              the game's pointer (32 x 32 around it: it animates);
#   --max-pixels 0 outside them.
# The typed name is checked in the trace ("save chosen ok Xvfb run.sav").
#
#   scripts/play-in-xvfb.sh [--build DIR] [--keep DIR] [--patience N]
#       the check (ctest runs it; exit 77 when Xvfb, xdotool or xwd is missing);
#       --keep copies the work folder (captures, differences, traces) to DIR;
#       --patience multiplies every wait (a sanitized build runs slower)
#   scripts/play-in-xvfb.sh --shots DIR
#       no check: PNG captures of the real window for a person to look at (the
#       logos, the title, the main menu, SC034, the in-game menu and its game
#       and audio options, the about box, both choosers, the quit prompt, a
#       frame of the demo movie with a subtitle and of the outro)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build="$root/build"
keep=""
shots=""
patience=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    --patience) patience="$2"; shift 2 ;;
    *) echo "play-in-xvfb: unknown argument $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "play-in-xvfb: $tool is not installed (scripts/deps.sh): skipped"; exit 77; }
done
game="$build/bin/VaskVeltrix"
vvtool="$build/bin/vvtool"
[ -f "$build/data/MENU.PAK" ] || { echo "play-in-xvfb: build the demo data first (cmake --build build)" >&2; exit 1; }

. scripts/private-x.sh
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  set +e
  vv_stop_game_and_x
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$work/." "$keep/"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "play-in-xvfb: FAILED: $*" >&2
  [ -f "$work/real/err.txt" ] && sed 's/^/  game stderr: /' "$work/real/err.txt" >&2
  exit 1
}
started=$(date +%s.%N)
elapsed() { awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }'; }
say() { echo "[$(elapsed) s] $*"; }

# A data folder with an installer's settings: the game runs in a window.
make_game_dir() {
  mkdir -p "$1"
  cp -r "$build/data/." "$1/"
  VASK_REGISTRY="$1/registry.ini" "$vvtool" settings create --directory "$1" >/dev/null
}

start_xvfb() { vv_start_private_x "$work" || fail "Xvfb did not start"; }

# Starts the real program in $1 with the arguments after it; sets $window.
start_game() {
  local dir=$1
  shift
  (cd "$dir" && SDL_AUDIODRIVER=dummy VASK_REGISTRY="$dir/registry.ini" VASK_LOCK_FILE="$dir/lock" \
     exec "$game" --window-scale 1 "$@" >"$dir/out.txt" 2>"$dir/err.txt") & game_pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Vask Veltrix$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.05
  done
  [ -n "$window" ] || fail "no game window after 10 s"
  say "window $window on $DISPLAY"
}

# The window's picture as PNG.
capture() {
  xwd -silent -id "$window" -out "$work/capture.xwd" || return 1
  "$vvtool" screen xwd2png "$work/capture.xwd" "$1"
}

# Player input, through the X server's test extension as a real device.
pointer_x=0
pointer_y=0
move() { pointer_x=$1 pointer_y=$2; xdotool mousemove --window "$window" "$1" "$2"; }
# A click holds the button as a hand does (the replay's 60 ms): the game reads
# the button's state once a frame, and xdotool's own click (down and up at
# once) is over before any frame sees it.
click() { move "$1" "$2"; sleep 0.1; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; }
# Keys are held 100 ms too: the keyboard is polled every 40 ms, and a key
# that went down and up between two polls can be missed.
key() {
  for k in "$@"; do
    xdotool keydown "$k"; sleep 0.1; xdotool keyup "$k"; sleep 0.1
  done
}
type_text() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    [ "$c" = " " ] && c=space
    key "$c"
  done
}

# Waits up to $2 seconds for a line matching $1 in the real run's trace.
await_trace() {
  local deadline=$(($(date +%s) + $2 * patience))
  until grep -q -- "$1" "$work/real/trace.txt" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "no trace line '$1' within $2 s"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for '$1'"
    sleep 0.1
  done
}

# Waits up to $2 seconds for the window to show the headless picture $1
# (outside the rectangles after it); keeps the last capture and its
# difference picture in the work folder.
await_picture() {
  local name=$1 secs=$2
  shift 2
  local ignore=(--ignore "$((pointer_x - 16)),$((pointer_y - 16)),32,32")
  for r in "$@"; do ignore+=(--ignore "$r"); done
  local deadline=$(($(date +%s) + secs * patience)) line=""
  while :; do
    if capture "$work/real/$name"; then
      if line=$("$vvtool" screen compare "$work/headless/$name" "$work/real/$name" --level 1 "${ignore[@]}" \
                 --diff "$work/real/diff-$name"); then
        say "$name: $line"
        return 0
      fi
    fi
    [ "$(date +%s)" -lt "$deadline" ] || fail "$name: the window did not show the headless picture within $secs s: $line (see diff-$name with --keep DIR)"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $name"
    sleep 0.2
  done
}

# Rectangles that move on their own (X,Y,W,H in the 640 x 480 picture).
menu_moving=(309,39,170,150 0,323,640,157)  # the disc animation; the blinking car and road
scene_moving=(30,320,120,90 540,300,100,60)  # the fountain; the cat
chooser_moving=(80,100,480,20 355,135,170,16)  # the name entry's caret; the saves' dates

# The story, as a headless replay: the same clicks, keys and texts as the
# real run below, with a screenshot at each moment the real run checks.
# Times are virtual: each shot is taken when the moment has settled.
cat >"$work/replay.txt" <<'EOF'
# the main menu, past the logos and the title (about 11 s), pointer aside
500   move 600 100
14000 shot menu.png
# "Start": SC034, the hero standing by the fountain
14500 click 320 305
18500 shot scene.png
# a walk to the left of the flower bed
19000 click 309 464
23000 shot walked.png
# the innkeeper: greeting, then the choice of two lines
23500 click 470 360
30000 shot choice.png
# "Ein Zimmer für die Nacht, bitte." and his answer, to its end
30500 click 60 450
40000 shot talked.png
# the chooser (F2), a typed name, Enter saves
40500 key F2
41500 type Xvfb run
43500 shot chooser.png
44000 key RETURN
# the in-game menu (F4), then "Resume"
45000 key F4
46000 shot ingame.png
46500 click 320 391
# the quit prompt (F10): yes shows the closing panorama
47500 key F10
48500 shot quit.png
49000 click 273 262
52000 shot panorama.png
# the quit prompt again: yes ends the program
52500 key F10
53500 click 273 262
EOF

# --shots: captures for a person to look at, no checks beyond the waits.
shots_mode() {
  mkdir -p "$shots"
  local out
  out=$(cd "$shots" && pwd)
  shot() { capture "$out/$1" && say "$1"; }
  hold() { xdotool keydown "$1"; sleep 0.4; xdotool keyup "$1"; sleep 0.6; }
  start_xvfb
  make_game_dir "$work/real"
  start_game "$work/real" --trace "$work/real/trace.txt"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  move 600 100
  local t0=$SECONDS
  sleep 2; shot 01-logo-first.png
  sleep 3; shot 02-logo-second.png
  sleep 3; shot 03-logo-third.png
  # The title dissolving in and the panel growing: every half second until
  # the menu waits (its buttons are drawn when the headless menu's are).
  local i=0
  while [ $((SECONDS - t0)) -lt 40 ]; do
    sleep 0.5
    i=$((i + 1))
    shot "04-title-$(printf %02d $i).png"
    "$vvtool" screen compare "$work/headless/menu.png" "$out/04-title-$(printf %02d $i).png" --level 1 \
      --ignore 309,39,170,150 --ignore 0,323,640,157 >/dev/null && break
  done
  sleep 1; shot 05-main-menu.png
  click 320 305
  await_trace "scene SC034.CCG" 20
  sleep 4; shot 06-sc034-hero.png
  # A held Esc closes an option dialog and the in-game menu under it.
  key F4; sleep 1; shot 07-ingame-menu.png
  click 320 232; sleep 1; shot 08-game-options.png
  hold Escape
  key F4; sleep 1; click 320 269; sleep 1; shot 09-audio-options.png
  hold Escape
  key F4; sleep 1; click 320 306; sleep 3; shot 10-about.png
  hold Escape
  key F2; sleep 1; type_text "Xvfb look"; sleep 0.5; shot 11-save-chooser.png
  key Return
  await_trace "save chosen ok Xvfb look.sav" 10
  key F3; sleep 1; shot 12-load-chooser.png
  hold Escape
  key F10; sleep 1; shot 13-quit-prompt.png
  hold Escape
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=""
  # The demo movie with a subtitle (as the headless golden at 2.5 s), then
  # the outro with its credits and a cycle picture (at 8 and 14 s).
  start_game "$work/real" --movie DEMO.AVX
  sleep 2.5; shot 14-movie-subtitle.png
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  start_game "$work/real" --movie OUTRO.AVX
  sleep 8; shot 15-outro-credits.png
  sleep 6; shot 16-outro-cycle.png
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=""
  echo "play-in-xvfb: captures in $out"
}

# 1. Headless: the pictures every moment must show.
make_game_dir "$work/headless"
(cd "$work/headless" && VASK_REGISTRY="$work/headless/registry.ini" VASK_LOCK_FILE="$work/headless/lock" \
   "$game" --headless --no-sound --replay "$work/replay.txt" --trace trace.txt >out.txt 2>err.txt) && code=0 || code=$?
[ "$code" = 1 ] && [ "$(cat "$work/headless/out.txt")" = "OK. Bye!" ] ||
  fail "the headless run ended with $code: $(cat "$work/headless/out.txt" "$work/headless/err.txt")"
say "headless run done"
if [ -n "$shots" ]; then
  shots_mode
  exit 0
fi

# 2. The real window.
make_game_dir "$work/real"
start_xvfb
start_game "$work/real" --trace "$work/real/trace.txt"
xdotool windowfocus --sync "$window" 2>/dev/null || true
move 600 100
await_picture menu.png 40 "${menu_moving[@]}"
click 320 305
await_trace "scene SC034.CCG" 20
await_picture scene.png 20 "${scene_moving[@]}"
click 309 464
await_trace "walk end 300,452" 20
await_picture walked.png 10 "${scene_moving[@]}"
click 470 360
await_trace "macro POKAZANIE-WIRT" 10
await_picture choice.png 30 "${scene_moving[@]}"
click 60 450
await_trace "var ZIMMER 0 1" 30
await_picture talked.png 20 "${scene_moving[@]}"
key F2
sleep 0.5
type_text "Xvfb run"
await_picture chooser.png 20 "${scene_moving[@]}" "${chooser_moving[@]}"
key Return
await_trace "save chosen ok Xvfb run.sav" 10
key F4
await_picture ingame.png 10 "${scene_moving[@]}"
click 320 391
sleep 0.3
key F10
await_picture quit.png 10 "${scene_moving[@]}"
click 273 262
await_trace "scene SC008B.CCG" 10
await_picture panorama.png 20
key F10
sleep 0.5
click 273 262
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after the second yes"
wait "$game_pid" && code=0 || code=$?
game_pid=""
[ "$code" = 1 ] || fail "exit code $code, not 1"
[ "$(cat "$work/real/out.txt")" = "OK. Bye!" ] || fail "standard output: $(cat "$work/real/out.txt")"
say "play-in-xvfb: the real window showed every moment as the headless run did; exit code 1, \"OK. Bye!\""
