#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change one of our C++ sources;
# with --fix, formats them in place. Debian's reverse-engineered VST 2.4 headers
# (host/vst2) keep their own form.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' ':!:host/vst2/**')

if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi

# One run over every file; each finding names its file first.
if ! report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1); then
  printf 'Not formatted as .clang-format says (scripts/check-format.sh --fix formats them):\n' >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<< "$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  exit 1
fi
