#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine on a virtual display.
# Extra arguments go to ctest (e.g. -R startup_tests).
set -euo pipefail
source "$(dirname "$0")/common.sh"
norvaxa_build

# Tests always get a display of their own, never the user's desktop.
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"

# A clean prefix and clean engine state for every run, apart from any other
# run going on at the same time.
export NORVAXA_WINEPREFIX="$BUILD/wineprefix.$$"
export NORVAXA_TEST_STATE="$BUILD/teststate.$$"
export WINEPREFIX="$NORVAXA_WINEPREFIX"
export WINEDEBUG=-all
rm -rf "$WINEPREFIX" "$NORVAXA_TEST_STATE"
norvaxa_at_exit 'rm -rf "$WINEPREFIX" "$WINEPREFIX.lock" "$NORVAXA_TEST_STATE"'
"$BUILD/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
# No window manager runs on the test display: unmanaged windows show and hide
# at once instead of waiting for one to answer.
"$BUILD/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
wineserver -w
# Drive Q: is a real folder, for tests that need files on a drive root
# (Wine makes a drive from a link in the prefix's dosdevices folder).
mkdir -p "$NORVAXA_TEST_STATE/drive-q"
ln -sfn "$NORVAXA_TEST_STATE/drive-q" "$WINEPREFIX/dosdevices/q:"
# One Wine server for the whole run instead of one per test program.
wineserver -p
norvaxa_at_exit 'wineserver -k 2>/dev/null'
# Start Wine's own background processes (services, the desktop window) now,
# with their output going nowhere: started by a test program they would keep
# its output pipe open and CTest would wait for them until its time-out.
"$BUILD/wine-run.sh" wineboot >/dev/null 2>&1 </dev/null || true
"$BUILD/wine-run.sh" "$BUILD/bin/MinimalWindow.exe" --close >/dev/null 2>&1 </dev/null || true

ctest --test-dir "$BUILD" --output-on-failure "$@"
