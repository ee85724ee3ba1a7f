#!/usr/bin/env bash
# Renders the manager's windows to PNG files under build/screenshots, on a
# virtual display, so the interface can be looked at without Windows.
set -euo pipefail
source "$(dirname "$0")/common.sh"
norvaxa_build
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"
norvaxa_private_wine "$BUILD/shotprefix"
export OSTRA_STATE_DIR='C:\ostra-screenshots'
OUT="$BUILD/screenshots"
mkdir -p "$OUT"

# No window manager runs on the virtual display: Wine draws the frames itself.
"$BUILD/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true
"$BUILD/wine-run.sh" "$BUILD/bin/NorvaxaRamDisk.exe" >/dev/null 2>&1 &
# The window takes a moment to come up under Wine.
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Norvaxa RAM Disk"'; then break; fi
  sleep 0.2
done
sleep 1
wid="$(xwininfo -root -tree | awk '/"Norvaxa RAM Disk"/ {print $1; exit}')"
import -window "${wid:-root}" "$OUT/main-window.png"
echo "written: $OUT/main-window.png"
