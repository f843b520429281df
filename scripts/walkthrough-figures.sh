#!/usr/bin/env bash
# The walkthrough's figures: plays a replay headless, with its screenshots
# left out, in a fresh copy of the demo's data, and prints
#   - the wall time, the virtual time played and the speed-up,
#   - the CPU time per presented frame (--frame-cpu): median, 99th
#     percentile, the worst frame with the trace lines around it, and the
#     total,
#   - the peak resident memory (the child's ru_maxrss, via /usr/bin/time),
#   - the wall time from start-up to the first presented main-menu frame.
#   scripts/walkthrough-figures.sh [--keep] [REPLAY [VaskVeltrix OPTION...]]
# REPLAY defaults to tests/e2e/walkthrough.replay; options after it go to
# the program (default: --clock 2026-03-14T09:26). --keep leaves the run
# folder (cpu.txt, frames.txt, trace.txt, out.txt, err.txt) for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

keep=0
if [ "${1:-}" = --keep ]; then keep=1; shift; fi
case "${1:-}" in -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
replay=${1:-tests/e2e/walkthrough.replay}
[ $# -gt 0 ] && shift
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--clock 2026-03-14T09:26)
if [ ! -f "$replay" ]; then
  echo "walkthrough-figures: no replay $replay (try: build/bin/vvtool monkey --seed 1 --frames 20000 --out r.txt)" >&2
  exit 2
fi
replay=$(realpath "$replay")

# Builds what the run needs (nothing to do when it is up to date).
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build build -j2 --target VaskVeltrix vvtool demo_data >/dev/null
bin=$root/build/bin

run=$(mktemp -d)
if [ "$keep" = 1 ]; then echo "run kept in $run"; else trap 'rm -rf "$run"' EXIT; fi
cp -r build/data/. "$run/"
rm -rf "$run/SAVEGAME" && mkdir "$run/SAVEGAME"
# The settings a fresh installation has.
VASK_REGISTRY="$run/registry.ini" "$bin/vvtool" settings create --directory "$run" >/dev/null
# Screenshots off: no --frames-dir, and the replay's "shot" lines left out.
grep -Ev '^[[:space:]]*[0-9]+[[:space:]]+shot([[:space:]]|$)' "$replay" >"$run/replay.txt" || true

timer=()
if [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then
  timer=(/usr/bin/time -o "$run/rusage.txt" -f %M)
fi
load=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)
set +e
start=$(date +%s%N)
(cd "$run" && VASK_REGISTRY="$run/registry.ini" VASK_LOCK_FILE="$run/lock" \
   "${timer[@]}" "$bin/VaskVeltrix" --headless --replay replay.txt --frame-cpu cpu.txt \
   --frame-times frames.txt --trace trace.txt "${options[@]}" >"$run/out.txt" 2>"$run/err.txt")
code=$?
end=$(date +%s%N)
set -e

echo "replay: ${replay#$root/}  options: ${options[*]}"
# Wall times depend on what else the machine runs; the CPU figures much less.
echo "load average before the run: $load"
last=$(tail -n 1 "$run/out.txt" 2>/dev/null || true)
echo "exit code: $code${last:+ ($last)}"
if [ ! -s "$run/cpu.txt" ]; then
  echo "walkthrough-figures: no frame was presented" >&2
  tail -n 5 "$run/err.txt" >&2
  exit 1
fi

virtual_us=$(tail -n 1 "$run/frames.txt" | awk '{ print $2 }')
awk -v s="$start" -v e="$end" -v v="$virtual_us" 'BEGIN {
  w = (e - s) / 1e9
  printf "wall time: %.2f s; virtual time: %.1f s; speed-up: %.0fx\n", w, v / 1e6, v / 1e6 / w }'

# CPU per frame: cpu.txt lines are "N cpu_us wall_us LABEL...".
sort -n -k2,2 "$run/cpu.txt" | awk '
  { cpu[NR] = $2; total += $2 }
  END {
    n = NR
    p99 = int(0.99 * n + 0.999999); if (p99 < 1) p99 = 1
    printf "CPU per frame over %d frames: median %.3f ms, 99th percentile %.3f ms, total %.2f s\n",
           n, cpu[int((n + 1) / 2)] / 1000, cpu[p99] / 1000, total / 1e6 }'
echo "the five worst: $(sort -n -r -k2,2 "$run/cpu.txt" |
  awk 'NR <= 5 { printf "#%s %.2f ms (%s%s)  ", $1, $2 / 1000, $4, ($5 == "" ? "" : " " $5) }')"
# The worst frame, and the worst frame of play when that is another one
# (the title's dissolves and the first scene load are the usual worst).
worst() { awk -v game="$1" '(game == "" || $4 == "game") && ($2 > max || !seen) { max = $2; line = $0; seen = 1 }
                            END { print line }' "$run/cpu.txt"; }
shown=""
for which in "" game; do
  read -r wframe wcpu _ wlabel wgame <<<"$(worst "$which")"
  [ -n "${wframe:-}" ] && [ "$wframe" != "$shown" ] || continue
  shown=$wframe
  printf 'worst%s frame: presented frame %s, %.3f ms CPU, showing %s\n' "${which:+ $which}" "$wframe" \
    "$(awk -v c="$wcpu" 'BEGIN { print c / 1000 }')" "$wlabel${wgame:+ $wgame}"
  if [ "$wlabel" = game ]; then
    # The trace counts the frames the session had completed: the frame's own
    # events are those numbered just below and at its count.
    echo "  trace around session frame $wgame:"
    awk -v f="$wgame" '$1 == "frame" && $2 >= f - 2 && $2 <= f + 1 && n++ < 40 { print "    " $0 }' "$run/trace.txt"
  fi
done

if [ -s "$run/rusage.txt" ]; then
  tail -n 1 "$run/rusage.txt" | awk '{ printf "peak resident memory: %.1f MB\n", $1 / 1024 }'
else
  echo "peak resident memory: unknown (needs GNU time as /usr/bin/time)"
fi
awk '$4 == "menu" { printf "start to the first main-menu frame: %.0f ms (headless)\n", $3 / 1000; found = 1; exit }
     END { if (!found) print "start to the first main-menu frame: the run did not show the main menu" }' "$run/cpu.txt"
