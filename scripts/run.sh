#!/usr/bin/env bash
# Sets up, builds and starts the manager under Wine with the stand-in engine.
# Arguments are passed on as the program's command line (e.g. /mount:all).
# Uses the current X display when there is one, else a virtual one.
set -euo pipefail
source "$(dirname "$0")/common.sh"
norvaxa_build
source "$ROOT/scripts/xdisplay.sh"
# A prefix of its own, apart from the tests' clean one.
export NORVAXA_WINEPREFIX="${NORVAXA_WINEPREFIX:-$BUILD/runprefix}"
echo "Starting Norvaxa RAM Disk on display $DISPLAY (Wine prefix $NORVAXA_WINEPREFIX)"
# Not exec: a virtual display started here must end with the program.
"$BUILD/wine-run.sh" "$BUILD/bin/NorvaxaRamDisk.exe" "$@"
