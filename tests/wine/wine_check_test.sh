#!/usr/bin/env bash
# Runs one wine check (tests/wine/*_check.sh) as a CTest test: where no wine can start, the check
# is skipped with the reason (exit code 77, CTest's skip) instead of failing or passing unseen.
#   tests/wine/wine_check_test.sh CHECK_SCRIPT [ARGUMENT...]
set -euo pipefail

check=$1
shift
# The checks run 32-bit wine, or wine64 where this machine cannot start 32-bit programs
# (tests/wine/wine_prefix.sh); either is enough to run them.
reasons=()
for loader in /usr/lib/wine/wine /usr/lib/wine/wine64; do
  if version=$("$loader" --version 2>&1); then
    exec bash "$check" "$@"
  fi
  reasons+=("$loader: $(printf '%s' "$version" | tail -1)")
done
echo "SKIPPED: no wine starts on this machine (${reasons[*]})"
exit 77
