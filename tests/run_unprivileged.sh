#!/usr/bin/env bash
# Runs rows of a test program again as an unprivileged user (nobody), for the rows that root
# cannot see fail: a folder made read-only refuses root nothing, so as root those rows skip.
# CI runs as root; this covers them there. As any other user the main run already covers them,
# and this test is skipped (exit code 77).
#   tests/run_unprivileged.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail

program=$1
filter=$2
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: not root: the main run already runs these rows as $(id -un)"
  exit 77
fi

# A scratch folder of the unprivileged user's own, with a copy of the program: the checkout may
# lie where that user cannot reach it. Its home and temporary folder are there too.
scratch=$(mktemp -d -t unprivileged.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/"
chown -R nobody: "$scratch"
chmod 700 "$scratch"
as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
  env HOME="$scratch" TMPDIR="$scratch")
copy="$scratch/$(basename "$program")"

listed=$("${as_nobody[@]}" "$copy" --gtest_filter="$filter" --gtest_list_tests | grep -c '^  ' || true)
if [ "$listed" = 0 ]; then
  echo "FAILED: no test of $(basename "$program") matches $filter"
  exit 1
fi
output="$scratch/output.txt"
status=0
"${as_nobody[@]}" "$copy" --gtest_filter="$filter" 2>&1 | tee "$output" || status=$?
[ "$status" = 0 ] || exit "$status"
if grep -q '^\[  SKIPPED \]' "$output"; then
  echo "FAILED: a row skipped as the unprivileged user too; it is covered nowhere"
  exit 1
fi
