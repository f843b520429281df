#!/usr/bin/env bash
# Builds everything and runs every test, headless.
#   ./test.sh              the normal build (build/) and the fuzz targets
#                          compiled with clang (build-fuzz/)
#   ./test.sh --sanitize   the same under AddressSanitizer + UBSan (build-sanitize/),
#                          then a short soak (scripts/soak.sh)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vv_install_deps

preset=default
if [ "${1:-}" = "--sanitize" ]; then preset=sanitize; fi
builddir=build
[ "$preset" = sanitize ] && builddir=build-sanitize

jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build "$builddir" -j "$jobs"
# g++ accepts some code that clang rejects; the fuzz targets, which only a
# clang build makes real, are compiled here so that never goes unseen.
if [ "$preset" = default ]; then
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
fi
# Tests never touch the player's own settings or lock.
export VASK_REGISTRY="$PWD/$builddir/test-registry.ini"
export VASK_LOCK_FILE="$PWD/$builddir/test.lock"
ctest --test-dir "$builddir" --output-on-failure -j "$jobs"
# A short soak under the sanitizers: three seeds of a random player.
if [ "$preset" = sanitize ]; then scripts/soak.sh --sanitize 3 6700; fi
