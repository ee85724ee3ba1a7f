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
