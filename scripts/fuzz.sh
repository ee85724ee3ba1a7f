#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (60 by default) and prints one line
# per target with its executions. Inputs found on the way stay in
# build/native/fuzz/<target>/; a failing input is written there as crash-*,
# and the run fails.
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds="${1:-60}"
bash "$ROOT/scripts/setup.sh"
norvaxa_native_build

targets=(cmdline config_values language_file volume_label engine_state image_header image_name version_file temp_backup)
failed=()
for t in "${targets[@]}"; do
  work="$NATIVE_BUILD/fuzz/$t"
  mkdir -p "$work/corpus"
  seeds=("$ROOT/tests/fuzz/corpus/$t")
  [ -d "$ROOT/tests/fuzz/regressions/$t" ] && seeds+=("$ROOT/tests/fuzz/regressions/$t")
  rc=0
  "$NATIVE_BUILD/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1 || rc=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)"
  corpus="$(find "$work/corpus" -type f | wc -l)"
  if [ "$rc" -eq 0 ]; then
    echo "fuzz_$t: ${runs:-?} executions in ${seconds} s, corpus of ${corpus} inputs, nothing found"
  else
    echo "fuzz_$t: FAILED after ${runs:-?} executions (exit $rc); log: $work/log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*invariant failed|.*runtime error)' "$work/log" | head -5 | sed 's/^/    /'
    ls "$work"/crash-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | sed 's/^/    input: /'
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds} s each without a finding"
