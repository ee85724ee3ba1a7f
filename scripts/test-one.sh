#!/usr/bin/env bash
# Runs one test program, with the same Wine prefix, drive Q: and engine state
# as scripts/test.sh; the other arguments go to the program, e.g.
#   bash scripts/test-one.sh model_tests --gtest_filter='VolumesUser*.*'
#   bash scripts/test-one.sh native_tests --gtest_filter='TextUtf8.*'
# Programs of the native build (native_tests, fuzz_*) run natively.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ $# -eq 0 ]; then
  echo "usage: bash scripts/test-one.sh PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
program="${1%.exe}"
shift
norvaxa_build
norvaxa_native_build
if [ -x "$NATIVE_BUILD/$program" ]; then
  exec "$NATIVE_BUILD/$program" "$@"
fi
if [ ! -f "$BUILD/bin/$program.exe" ]; then
  echo "no test program $program in $BUILD/bin or $NATIVE_BUILD" >&2
  exit 2
fi
norvaxa_test_environment
# What CTest gives each test program (tests/CMakeLists.txt).
cd "$BUILD/bin"
rc=0
NORVAXA_TEST_NAME="$program" NORVAXA_BIN_DIR="Z:$BUILD/bin" \
  "$BUILD/wine-run.sh" "$BUILD/bin/$program.exe" "$@" || rc=$?
exit "$rc"
