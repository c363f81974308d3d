#!/usr/bin/env bash
# The Windows check of Fennick: runs the shipped Fennick.exe (tests/wine/wine_prefix.sh says
# which build) twice under wine on a virtual X display. Wine has no Windows PowerShell (its powershell.exe runs no
# cmdlets), so the archive cannot be unpacked and the version probe gets no answer:
# - a batch conversion, `Fennick.exe "Plant Line.zef"`, says so in its box, ends with exit code
#   1, leaves the input archive as it was and nothing beside it or in the temporary folder;
# - a batch conversion of a path relative to drive C's current folder, `Fennick.exe C:line.zef`
#   started in C:\drive, works on the whole path C:\drive\line.zef (its box names it so) and
#   leaves no file "C", which the names beside the archive would otherwise be streams of;
# - a first start with the window (no settings yet) makes the install folder for the probe's
#   answer before it asks PowerShell, then shows the probe's box and ends.
# A small Windows program reads each box and presses OK. Bounded, so a window that waits fails
# the check.
#   tests/wine/fennick_wine_check.sh [linux build dir]   (default build/linux; it provides the
#                                                         sample project generator)
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-build/linux}
run_limit=120
cmake --build "$linux_build" --target make_sample_project
. tests/wine/wine_prefix.sh
wine_check_start fennick

folder="$WINEPREFIX/drive_c/plant"
mkdir -p "$folder"
"$wine_cxx" -O1 -static -o "$work/fennick_driver.exe" tests/wine/fennick_driver.cpp
cp "$win_build/extractor/Fennick.exe" "$work/"
"$linux_build/tests/fennick/make_sample_project" "$folder/Plant Line.zef" >/dev/null
cp "$folder/Plant Line.zef" "$work/original.zef"
drive_folder="$WINEPREFIX/drive_c/drive"
mkdir -p "$drive_folder"
cp "$work/original.zef" "$drive_folder/line.zef"
temp_before=$(find "$WINEPREFIX/drive_c/users" -path '*Temp*' 2>/dev/null | sort)

cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
# run NAME FOLDER CAPTION [ARGUMENT]: Fennick.exe started in FOLDER, its box with CAPTION read
# and pressed; NAME_trace.txt, NAME_box.txt and NAME_exit_code.txt keep what it did.
run() {
  cd "\$2"
  "$wine_loader" "$work/Fennick.exe" "\${@:4}" >"$work/\$1_trace.txt" 2>&1 &
  local fennick=\$! code=0
  "$wine_loader" "$work/fennick_driver.exe" "\$3" >"$work/\$1_box.txt" 2>&1 || true
  wait "\$fennick" || code=\$?
  echo "\$code" >"$work/\$1_exit_code.txt"
}
run batch "$folder" ERROR "Plant Line.zef"
run drive "$drive_folder" ERROR "C:line.zef"
run window "$folder" OK
SESSION
chmod +x "$work/session.sh"
on_display timeout -k 10 "$run_limit" "$work/session.sh" || true

# unpack_failed NAME FOLDER ARCHIVE SHOWN: the run NAME ended with exit code 1 and a box saying
# that PowerShell could not unpack SHOWN, and left ARCHIVE in FOLDER as it was, alone there.
unpack_failed() {
  local code left
  code=$(cat "$work/$1_exit_code.txt" 2>/dev/null || echo none)
  [ "$code" = 1 ] || fail "$1: Fennick.exe exit code $code, not 1"
  grep -qF "box \"ERROR\": PowerShell could not unpack $4" "$work/$1_box.txt" ||
    fail "$1: the box does not say that PowerShell could not unpack $4"
  cmp -s "$2/$3" "$work/original.zef" || fail "$1: the input archive changed"
  left=$(ls -A "$2")
  [ "$left" = "$3" ] || fail "$1: files left beside the archive: $(echo $left)"
}
unpack_failed batch "$folder" "Plant Line.zef" "Plant Line.zef"
# C:line.zef is worked on as its whole path, and no file "C" holds the outputs as its streams.
unpack_failed drive "$drive_folder" line.zef 'C:\drive\line.zef'
[ ! -e "$drive_folder/C" ] && [ ! -e "$WINEPREFIX/drive_c/C" ] || fail "a file named C appeared"
temp_after=$(find "$WINEPREFIX/drive_c/users" -path '*Temp*' 2>/dev/null | sort)
[ "$temp_after" = "$temp_before" ] || fail "work files left in the temporary folder"
code=$(cat "$work/window_exit_code.txt" 2>/dev/null || echo none)
[ "$code" = 0 ] || fail "Fennick.exe with its window: exit code $code, not 0"
[ -d "$WINEPREFIX/drive_c/Calvento/PMEDWL" ] || fail "no install folder for the probe's answer"
grep -qF 'box "OK": FENNICK ERROR(0) Unable to open c:\Calvento\PMEDWL\powershellver.txt' \
  "$work/window_box.txt" || fail "the window start did not show the probe's box"
if [ "$failures" -ne 0 ]; then
  for output in batch_box batch_trace drive_box drive_trace window_box window_trace; do
    echo "--- $output"; cat "$work/$output.txt" || true
  done
  exit 1
fi
echo "Fennick.exe ($wine_bits-bit) under wine: batch conversions and first start without PowerShell checked"
