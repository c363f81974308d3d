#!/usr/bin/env bash
# The Windows check of paths the ANSI code page cannot carry: under wine set to the Western code
# page (1252), a file under "C:\Plant Data\Łódź Linia\" (Ł, ź and ł are not in that page) is
# taken whole, as the programs hold their paths in UTF-8 (their manifest asks Windows for that
# code page; a Windows too old to grant it refuses such a path where it enters, with a box that
# names its folder):
# - chosen in Tamsel's open dialog: Tamsel converts it and writes its outputs beside it, never
#   "Unable to open" under a best-fit name;
# - given to Fennick on its command line: its box names the archive whole (wine has no
#   PowerShell to unpack it), exit code 1, nothing written. No window of Fennick's is shown yet,
#   so the box's taskbar button is the program's: it reads "Fennick", not the box's caption;
# - kept by Brondel's UnityPath setting: Brondel looks for its repository there and names that
#   folder, and leaves the setting as it is, on the taskbar as "Brondel";
# - the folder vexim is installed in: its help names that folder, not a best-fit help path.
# A small Windows program plays the user and reads the boxes and the taskbar buttons. Bounded,
# so a window that waits fails the check.
#   tests/wine/path_entry_wine_check.sh [linux build dir]   (default build/linux; it provides
#                                                            the sample file generators)
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-build/linux}
run_limit=300
cmake --build "$linux_build" --target make_sample_svc make_sample_project
# Wine takes its ANSI code page from the locale: C.UTF-8 (present on every Debian machine) gives
# the Western one, and file names in UTF-8.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
. tests/wine/wine_prefix.sh
wine_check_start tamsel fennick brondel vexim

folder="$WINEPREFIX/drive_c/Plant Data/Łódź Linia"
mkdir -p "$folder"
"$linux_build/tests/loadcode/make_sample_svc" "$folder/Stacja Północ.SVC" >/dev/null
"$linux_build/tests/fennick/make_sample_project" "$folder/Plant Line.zef" >/dev/null
"$wine_cxx" -std=c++20 -O1 -static -o "$work/path_entry_driver.exe" \
  tests/wine/path_entry_driver.cpp -lshell32
cp "$win_build/loadcode/Tamsel.exe" "$win_build/extractor/Fennick.exe" \
  "$win_build/dtmrepo/Brondel.exe" "$work/"
installed="$WINEPREFIX/drive_c/Programy Łódź"
mkdir -p "$installed"
cp "$win_build/downloader/vexim.exe" "$installed/"
"$wine_loader" reg add 'HKCU\SOFTWARE\Calvento R&D\VADADOZAVOZAVOZ' /v UnityPath /t REG_SZ \
  /d 'C:\Plant Data\Łódź Linia\unity\' /f >/dev/null 2>&1
wine_stop

cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
cd "$folder"
"$wine_loader" "$work/Tamsel.exe" >"$work/tamsel_trace.txt" 2>&1 &
tamsel=\$!
"$wine_loader" "$work/path_entry_driver.exe" open Tamsel 100 \
  'C:\\Plant Data\\Łódź Linia\\Stacja Północ.SVC' >"$work/tamsel.txt" 2>&1 || true
code=0
wait "\$tamsel" || code=\$?
echo "\$code" >"$work/tamsel_code.txt"
"$wine_loader" "$work/Fennick.exe" 'C:\\Plant Data\\Łódź Linia\\Plant Line.zef' \
  >"$work/fennick_trace.txt" 2>&1 &
fennick=\$!
"$wine_loader" "$work/path_entry_driver.exe" box >"$work/fennick.txt" 2>&1 || true
code=0
wait "\$fennick" || code=\$?
echo "\$code" >"$work/fennick_code.txt"
"$wine_loader" "$work/Brondel.exe" >"$work/brondel_trace.txt" 2>&1 &
brondel=\$!
"$wine_loader" "$work/path_entry_driver.exe" boxes 'TVQ PTK DTM Tool Rev. 16OCT2019' \
  >"$work/brondel.txt" 2>&1 || true
wait "\$brondel" || true
"$wine_loader" "$installed/vexim.exe" >"$work/vexim_trace.txt" 2>&1 &
vexim=\$!
"$wine_loader" "$work/path_entry_driver.exe" boxes 'ZKRT File Downloader - 03Dec2020' 40003 \
  >"$work/vexim.txt" 2>&1 || true
wait "\$vexim" || true
SESSION
chmod +x "$work/session.sh"
on_display timeout -k 10 "$run_limit" "$work/session.sh" || true
# The driver writes Windows line ends.
sed -i 's/\r$//' "$work"/*.txt

if grep -qF 'Unsupported characters' "$work"/tamsel.txt "$work"/fennick.txt "$work"/brondel.txt \
  "$work"/vexim.txt; then
  fail "a path this Windows passes to the programs in UTF-8 was refused"
fi
if grep -qxF 'dialog again' "$work/tamsel.txt"; then fail "Tamsel's open dialog opened again"; fi
if grep -qF 'Unable to open' "$work/tamsel.txt"; then fail "Tamsel could not open a file"; fi
grep -qF 'box "Finished":' "$work/tamsel.txt" || fail "Tamsel did not finish"
for output in "Stacja Północ_parse.txt" "Stacja Północ_LOAD.xst"; do
  [ -s "$folder/$output" ] || fail "Tamsel wrote no $output"
done
grep -qF 'box "ERROR": PowerShell could not unpack C:\Plant Data\Łódź Linia\Plant Line.zef' \
  "$work/fennick.txt" || fail "Fennick's box does not name its archive whole"
code=$(cat "$work/fennick_code.txt" 2>/dev/null || echo none)
[ "$code" = 1 ] || fail "Fennick.exe exit code $code, not 1"
grep -qxF 'taskbar "Fennick"' "$work/fennick.txt" ||
  fail "the taskbar button of Fennick's box does not show the program's name"
grep -qF 'Unable to open C:\Plant Data\Łódź Linia\unity\DDXMLRepository\DDXMLRepository.XML' \
  "$work/brondel.txt" || fail "Brondel did not look for its repository in its UnityPath"
grep -qxF 'taskbar "Brondel"' "$work/brondel.txt" ||
  fail "the taskbar button of Brondel's first box does not show the program's name"
wine_stop
grep -F '"UnityPath"=' "$WINEPREFIX/user.reg" | grep -qF 'Linia' ||
  fail "Brondel wrote over its UnityPath setting: $(grep -F '"UnityPath"=' "$WINEPREFIX/user.reg")"
grep -qF "Can't open help file C:\Programy Łódź\vexim.chm" "$work/vexim.txt" ||
  fail "vexim's help did not name the folder it is installed in"
after=$(ls -A "$folder" | sort | tr '\n' '|')
expected=$(printf '%s\n' "Plant Line.zef" "Stacja Północ.SVC" "Stacja Północ_parse.txt" \
  "Stacja Północ_LOAD.xst" | sort | tr '\n' '|')
[ "$after" = "$expected" ] || fail "files beside the inputs: $after"
if [ "$failures" -ne 0 ]; then
  for output in tamsel tamsel_trace fennick fennick_trace brondel brondel_trace vexim vexim_trace; do
    echo "--- $output"; cat "$work/$output.txt" 2>/dev/null || true
  done
  exit 1
fi
echo "Tamsel.exe, Fennick.exe, Brondel.exe and vexim.exe ($wine_bits-bit) under wine: a path the code page cannot carry is taken whole, and a setting holding one is used and kept"
