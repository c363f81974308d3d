#!/usr/bin/env bash
# The Windows build's name look-alike check (platform/win32/path_lookalike.cpp) under wine, with
# Windows set to the code pages whose best fits lead out of a folder: 932 (Japanese), 949
# (Korean), 1253 (Greek), 1252, 1250 and 1254. Wine takes its ANSI code page from the locale
# variables it starts with. Skipped (77) where the 64-bit MinGW compiler or wine64 is missing.
#   path_lookalike_wine_check.sh <source dir> <work dir: each run works in a new folder beside it>
set -euo pipefail
source_dir=$1
cxx=$(command -v x86_64-w64-mingw32-g++ || true)
loader=/usr/lib/wine/wine64
[ -x "$loader" ] || loader=$(command -v wine64 || true)
if [ -z "$cxx" ] || [ -z "$loader" ]; then
  echo "SKIPPED: no x86_64-w64-mingw32-g++ or wine64 here"
  exit 77
fi
# A folder of this run's own beside the one named: two runs of the suite in one build tree must not
# share the locales one of them is still making.
mkdir -p "$(dirname "$2")"
work=$(mktemp -d "$2.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$cxx" -std=c++20 -O1 -static -Wall -Wextra -I"$source_dir" -o "$work/lookalike_probe.exe" \
  "$source_dir/tests/platform/path_lookalike_wine_probe.cpp" \
  "$source_dir/parsers/path_lookalike.cpp" "$source_dir/platform/win32/path_lookalike.cpp"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
# Wine leaves its server folder in the temporary folder: keep it in ours.
export TMPDIR="$work/tmp"
mkdir -p "$WINEPREFIX" "$TMPDIR"
# Wine takes its code page from a locale that exists: Debian ships few, so the check makes its
# own, and each run must have checked the page its locale stands for.
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"
status=0
for run in ja_JP:932 ko_KR:949 el_GR:1253 en_US:1252 pl_PL:1250 tr_TR:1254; do
  locale=${run%%:*}.UTF-8
  page=${run##*:}
  [ -d "$LOCPATH/$locale" ] || localedef -i "${run%%:*}" -f UTF-8 "$LOCPATH/$locale" >/dev/null 2>&1 ||
    true
  output=$(LC_ALL=$locale LANG=$locale timeout 300 "$loader" "$work/lookalike_probe.exe") || status=1
  echo "$output"
  case "$output" in
    *"code page $page: "*" names checked"*) ;;
    *) echo "FAILED: the run in $locale did not check code page $page"; status=1 ;;
  esac
done
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
