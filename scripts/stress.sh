#!/usr/bin/env bash
# Stress checks, one line each with its counts; not part of CI (they take
# minutes). Ends with 1 when any check failed.
#   bash scripts/stress.sh [KILLS] [TICKS] [STARTS]
#   (defaults: 1000 kills, 86400 ticks, 200 second starts)
set -euo pipefail
source "$(dirname "$0")/common.sh"
kills="${1:-1000}"
ticks="${2:-86400}"
starts="${3:-200}"
norvaxa_build
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"
norvaxa_private_wine "$BUILD/stressprefix"
# An engine of the run's own, fresh each time.
state="$BUILD/stressprefix.engine"
rm -rf "$state"
mkdir -p "$state"
export OSTRA_STATE_DIR="Z:${state//\//\\}"
norvaxa_at_exit 'rm -rf "$state"'

failed=0
"$BUILD/wine-run.sh" "$BUILD/bin/stress_probe.exe" killed-saves "$kills" || failed=1
"$BUILD/wine-run.sh" "$BUILD/bin/stress_probe.exe" ticks "$ticks" || failed=1
"$BUILD/wine-run.sh" "$BUILD/bin/stress_probe.exe" handoff "$starts" || failed=1
exit $failed
