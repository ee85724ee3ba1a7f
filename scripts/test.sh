#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine on a virtual display.
# Extra arguments go to ctest (e.g. -R startup_tests).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${NORVAXA_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/build.sh"

# Tests always get a display of their own, never the user's desktop.
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"

export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
# A clean prefix and clean engine state for every run.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$BUILD/teststate"
"$BUILD/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
wineserver -w
# One Wine server for the whole run instead of one per test program.
wineserver -p
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "${NORVAXA_XVFB_PID:-}" ]; then kill "$NORVAXA_XVFB_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT

ctest --test-dir "$BUILD" --output-on-failure "$@"
