#!/usr/bin/env bash
# Sets up, builds and runs every test: the Windows programs under Wine on a
# virtual display, and the portable units natively with sanitizers (the CTest
# entries native_tests and native_fuzz_inputs). Extra arguments go to ctest
# (e.g. -R startup_tests).
# The skipped test cases are listed, with their reasons, before the summary.
set -euo pipefail
source "$(dirname "$0")/common.sh"
norvaxa_build
norvaxa_native_build
norvaxa_test_environment

# CTest's summary is held back until the skipped cases are listed. A failing
# entry's output could hold a line like the summary's too, so only the last
# one is held.
summary="$NORVAXA_TEST_STATE/summary"
rc=0
ctest --test-dir "$BUILD" --output-on-failure "$@" 2>&1 | {
  : >"$summary"
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ "$line" =~ ^[0-9]+%\ tests\ passed ]]; then
      cat "$summary"
      : >"$summary"
    fi
    if [ -s "$summary" ] || [[ "$line" =~ ^[0-9]+%\ tests\ passed ]]; then
      printf '%s\n' "$line" >>"$summary"
    else
      printf '%s\n' "$line"
    fi
  done
} || rc=$?
python3 "$ROOT/scripts/list-skips.py" "$NORVAXA_TEST_RESULTS"
cat "$summary"
exit "$rc"
