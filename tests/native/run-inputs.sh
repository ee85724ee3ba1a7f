#!/usr/bin/env bash
# Runs a fuzz target once over every file in the given folders (its seed
# corpus and its regression inputs); fails when any input makes it fail.
set -euo pipefail
target="$1"
shift
inputs=()
for dir in "$@"; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f -print0 | sort -z)
done
if [ ${#inputs[@]} -eq 0 ]; then
  echo "no inputs in $*" >&2
  exit 1
fi
exec "$target" "${inputs[@]}"
