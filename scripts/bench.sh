#!/usr/bin/env bash
# Prints the benchmark figures (they never pass or fail).
set -euo pipefail
source "$(dirname "$0")/common.sh"
norvaxa_build
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"
norvaxa_private_wine "$BUILD/benchprefix"
# "--working-set [RUNS]": only the idle working set figures (medians of RUNS).
if [ "${1:-}" = "--working-set" ]; then
  "$BUILD/wine-run.sh" "$BUILD/bin/bench_startup.exe" --working-set "${2:-5}"
  exit 0
fi
"$BUILD/wine-run.sh" "$BUILD/bin/bench_startup.exe" "${1:-7}"
"$BUILD/wine-run.sh" "$BUILD/bin/bench_dismount.exe"
"$BUILD/wine-run.sh" "$BUILD/bin/bench_display.exe"
