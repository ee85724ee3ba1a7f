#!/usr/bin/env bash
# Sets up, builds and starts the manager under Wine with the stand-in engine.
# Arguments are passed on as the program's command line (e.g. /mount:all).
# Uses the current X display when there is one, else a virtual one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${NORVAXA_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/build.sh"
source "$ROOT/scripts/xdisplay.sh"
# A prefix of its own, apart from the tests' clean one.
export NORVAXA_WINEPREFIX="${NORVAXA_WINEPREFIX:-$BUILD/runprefix}"
echo "Starting Norvaxa RAM Disk on display $DISPLAY (Wine prefix $NORVAXA_WINEPREFIX)"
exec "$BUILD/wine-run.sh" "$BUILD/bin/NorvaxaRamDisk.exe" "$@"
