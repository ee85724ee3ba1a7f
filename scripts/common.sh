# Sourced by the scripts: the source and build folders, the build itself,
# and clean-up actions run at exit in the reverse order of their adding.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${NORVAXA_BUILD_DIR:-$ROOT/build}"

NORVAXA_EXIT_ACTIONS=()
norvaxa_at_exit() { NORVAXA_EXIT_ACTIONS+=("$1"); }
norvaxa_run_exit_actions() {
  local i
  for ((i = ${#NORVAXA_EXIT_ACTIONS[@]} - 1; i >= 0; i--)); do
    eval "${NORVAXA_EXIT_ACTIONS[$i]}" || true
  done
}
trap norvaxa_run_exit_actions EXIT

norvaxa_build() { bash "$ROOT/scripts/build.sh"; }

# A Wine prefix of the script's own with one Wine server kept alive until exit.
norvaxa_private_wine() {
  export NORVAXA_WINEPREFIX="$1"
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  "$BUILD/wine-run.sh" wineboot >/dev/null 2>&1 </dev/null || true
  wineserver -w
  wineserver -p
  norvaxa_at_exit 'wineserver -k 2>/dev/null'
}

# The native build of the portable units (clang, sanitizers, fuzz targets).
NATIVE_BUILD="$BUILD/native"
norvaxa_native_build() {
  if [ ! -f "$NATIVE_BUILD/build.ninja" ]; then
    cmake -S "$ROOT/tests/native" -B "$NATIVE_BUILD" -G Ninja >/dev/null
  fi
  cmake --build "$NATIVE_BUILD" --parallel "$(nproc)"
}

# What every test run gets: a virtual display of its own, a fresh Wine prefix
# and engine state apart from any other run, a real drive Q: backed by a
# folder, and one Wine server kept alive until exit. Test results (GoogleTest
# XML, one file per program) go to $NORVAXA_TEST_RESULTS.
norvaxa_test_environment() {
  # Tests always get a display of their own, never the user's desktop.
  unset DISPLAY
  source "$ROOT/scripts/xdisplay.sh"
  export NORVAXA_WINEPREFIX="$BUILD/wineprefix.$$"
  export NORVAXA_TEST_STATE="$BUILD/teststate.$$"
  export NORVAXA_TEST_RESULTS="$NORVAXA_TEST_STATE/results"
  export WINEPREFIX="$NORVAXA_WINEPREFIX"
  export WINEDEBUG=-all
  rm -rf "$WINEPREFIX" "$NORVAXA_TEST_STATE"
  norvaxa_at_exit 'rm -rf "$WINEPREFIX" "$WINEPREFIX.lock" "$NORVAXA_TEST_STATE"'
  mkdir -p "$NORVAXA_TEST_RESULTS"
  "$BUILD/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
  # No window manager runs on the test display: unmanaged windows show and
  # hide at once instead of waiting for one to answer.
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
}
