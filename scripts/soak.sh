#!/usr/bin/env bash
# The soak: plays a seeded random replay (vvtool monkey) per seed, headless
# and without sound, in a fresh copy of the demo's data, and fails on a
# crash, a hang (the headless watchdog's exit code 3, or the wall-clock
# limit), a fatal error the player cannot cause on purpose, or any
# sanitizer report. Every third seed starts in SC035 instead of the menu.
#   scripts/soak.sh [--sanitize] [--keep] SEEDS FRAMES
# SEEDS: a count (1..N) or a list ("7,8,9"); FRAMES: presented frames per
# seed (60 a virtual second). --sanitize uses build-sanitize/ (ASan, UBSan,
# LeakSanitizer); --keep leaves the run folders in place for a look.
# Prints per seed how it ended, then the frames, the wall time and frames/s.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

preset=default builddir=build keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) preset=sanitize builddir=build-sanitize; shift ;;
    --keep) keep=1; shift ;;
    *) break ;;
  esac
done
if [ $# -ne 2 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
seeds_arg=$1 frames=$2
case "$seeds_arg" in
  *,*) IFS=, read -r -a seeds <<<"$seeds_arg" ;;
  *) seeds=($(seq 1 "$seeds_arg")) ;;
esac

# Builds what the soak runs (nothing to do when it is up to date).
[ -f "$builddir/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build "$builddir" -j "$(nproc)" --target VaskVeltrix vvtool demo_data >/dev/null
bin=$root/$builddir/bin

# Fatal errors a player can cause on purpose end the run normally; none is
# known today (list them here as regular expressions, one per line).
allowed_fatal='^OK\. Bye!$'

work=$(mktemp -d)
if [ "$keep" = 1 ]; then echo "runs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# A run may take a while under the sanitizers, never this long.
wall_limit=$((frames / 40 + 120))

total_frames=0 failures=0 start=$(date +%s.%N)
for seed in "${seeds[@]}"; do
  run=$work/seed-$seed
  cp -r "$root/$builddir/data" "$run"
  "$bin/vvtool" monkey --seed "$seed" --frames "$frames" --out "$run/replay.txt"
  extra=()
  [ $((seed % 3)) = 0 ] && extra=(--scene SC035)
  set +e
  (cd "$run" && VASK_REGISTRY="$run/registry.ini" VASK_LOCK_FILE="$run/lock" \
     timeout -k 10 "$wall_limit" "$bin/VaskVeltrix" --headless --no-sound --replay replay.txt \
     --frame-times frames.txt --trace trace.txt "${extra[@]}" >out.txt 2>err.txt)
  code=$?
  set -e
  shown=$(wc -l <"$run/frames.txt" 2>/dev/null || echo 0)
  total_frames=$((total_frames + shown))
  scenes=$(awk '$3 == "scene" { n[$4]++ } END { for (s in n) print s ":" n[s] }' "$run/trace.txt" 2>/dev/null |
           sort | tr '\n' ' ')
  verdict=ok
  case $code in
    0) how="quit on purpose" ;;
    1) how="window closed: $(tail -n 1 "$run/out.txt")"
       grep -Eqx "$allowed_fatal" "$run/out.txt" || verdict=FAILED ;;
    3) how="watchdog: $(tail -n 1 "$run/err.txt")"; verdict=FAILED ;;
    124|137) how="no end within $wall_limit s of wall time"; verdict=FAILED ;;
    *) how="exit code $code"; verdict=FAILED ;;
  esac
  if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' "$run/err.txt"; then
    how="$how; sanitizer report"
    verdict=FAILED
  fi
  printf 'seed %s%s: %s frames, %s (%s) scenes %s\n' "$seed" "${extra[*]:+ ${extra[*]}}" "$shown" "$verdict" "$how" "$scenes"
  if [ "$verdict" != ok ]; then
    failures=$((failures + 1))
    grep -E 'Sanitizer|runtime error|#[0-9]+ ' "$run/err.txt" | head -n 30 || true
    cp -r "$run" "$root/$builddir/soak-failed-seed-$seed" 2>/dev/null && echo "  kept in $builddir/soak-failed-seed-$seed"
  fi
  [ "$keep" = 1 ] || rm -rf "$run"
done
awk -v f="$total_frames" -v s="$start" -v e="$(date +%s.%N)" -v n="${#seeds[@]}" -v bad="$failures" \
  'BEGIN { w = e - s; printf "soak: %d seeds (%d failed), %d frames in %.1f s wall: %.0f frames/s\n", n, bad, f, w, f / w }'
[ "$failures" = 0 ]
