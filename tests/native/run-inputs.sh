#!/usr/bin/env bash
# Runs fuzz targets once over every input kept for them: the seed corpus
# tests/fuzz/corpus/<name>/ and the inputs that once broke them,
# tests/fuzz/regressions/<name>/ (for the target fuzz_<name>). Fails when any
# input makes a target fail.
#   run-inputs.sh FUZZ_FOLDER TARGET...   (a folder as TARGET: its fuzz_* programs)
set -euo pipefail
fuzz="$1"
shift
targets=()
for t in "$@"; do
  if [ -d "$t" ]; then
    for f in "$t"/fuzz_*; do [ -x "$f" ] && [ -f "$f" ] && targets+=("$f"); done
  else
    targets+=("$t")
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $*" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  name="${name#fuzz_}"
  inputs=()
  for dir in "$fuzz/corpus/$name" "$fuzz/regressions/$name"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f -print0 | sort -z)
  done
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "fuzz_$name: no inputs in $fuzz/corpus/$name" >&2
    exit 1
  fi
  if ! "$target" "${inputs[@]}" >"${TMPDIR:-/tmp}/fuzz_$name.$$.log" 2>&1; then
    cat "${TMPDIR:-/tmp}/fuzz_$name.$$.log"
    rm -f "${TMPDIR:-/tmp}/fuzz_$name.$$.log"
    echo "fuzz_$name: an input fails" >&2
    exit 1
  fi
  rm -f "${TMPDIR:-/tmp}/fuzz_$name.$$.log"
  echo "fuzz_$name: ${#inputs[@]} inputs pass"
done
