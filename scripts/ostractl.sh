#!/usr/bin/env bash
# Runs the stand-in engine's controller in the manager's Wine prefix:
#   bash scripts/ostractl.sh list
set -euo pipefail
source "$(dirname "$0")/common.sh"
export NORVAXA_WINEPREFIX="${NORVAXA_WINEPREFIX:-$BUILD/runprefix}"
exec "$BUILD/wine-run.sh" "$BUILD/bin/ostractl.exe" "$@"
