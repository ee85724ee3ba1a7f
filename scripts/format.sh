#!/usr/bin/env bash
# Formats the C and C++ sources tracked by git with clang-format (the style
# in .clang-format).
#
#   bash scripts/format.sh           # rewrites every file that differs
#   bash scripts/format.sh --check   # lists the files that differ; fails when any does
set -euo pipefail
source "$(dirname "$0")/common.sh"
check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *)
    echo "usage: bash scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac
bash "$ROOT/scripts/setup.sh" >/dev/null
# One version for everybody: another clang-format breaks lines differently.
CLANG_FORMAT="$(command -v clang-format-14 || true)"
if [ -z "$CLANG_FORMAT" ]; then
  echo "format: clang-format-14 not found" >&2
  exit 2
fi

cd "$ROOT"
differing=()
while IFS= read -r -d '' file; do
  if ! "$CLANG_FORMAT" --style=file "$file" | cmp -s - "$file"; then
    differing+=("$file")
  fi
done < <(git ls-files -z -- '*.c' '*.cpp' '*.h' '*.hpp')

if [ ${#differing[@]} -eq 0 ]; then
  echo "format: every file follows .clang-format"
  exit 0
fi
if $check; then
  printf '%s\n' "${differing[@]}"
  echo "format: ${#differing[@]} file(s) differ from .clang-format; run bash scripts/format.sh" >&2
  exit 1
fi
"$CLANG_FORMAT" --style=file -i "${differing[@]}"
printf 'formatted: %s\n' "${differing[@]}"
