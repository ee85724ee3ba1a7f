#!/usr/bin/env bash
# Prints the benchmark figures (they never pass or fail).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${NORVAXA_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/build.sh"
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"
export NORVAXA_WINEPREFIX="$BUILD/benchprefix"
export WINEPREFIX="$NORVAXA_WINEPREFIX"
"$BUILD/wine-run.sh" wineboot >/dev/null 2>&1 || true
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
"$BUILD/wine-run.sh" "$BUILD/bin/bench_startup.exe" "${1:-7}"
