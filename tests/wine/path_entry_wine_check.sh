#!/usr/bin/env bash
# The Windows check of paths the ANSI code page cannot carry: under wine set to the Western code
# page (1252), a file under "C:\Plant Data\Łódź Linia\" (Ł, ź and ł are not in that page) is
# - chosen in Tamsel's open dialog: a box names the folder and says that this Windows cannot pass
#   its characters to the program, and the dialog opens again; Tamsel never says "Unable to open"
#   under a best-fit name and writes nothing;
# - given to Fennick on its command line: the same box, exit code 1, nothing written. No window
#   of Fennick's is shown yet, so the box's taskbar button is the program's: it reads "Fennick",
#   not the box's caption;
# - kept by Brondel's UnityPath setting: Brondel says that it cannot use the setting, works with
#   its default for this run, and leaves the setting as it is, on the taskbar as "Brondel";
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
before=$(ls -A "$folder")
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

refusal='box "Unsupported characters": The folder "C:\Plant Data\Łódź Linia" holds characters this Windows cannot pass to the program: rename or move it.'
grep -qF "$refusal" "$work/tamsel.txt" || fail "Tamsel's open dialog did not refuse the folder by its name"
grep -qxF 'dialog again' "$work/tamsel.txt" || fail "Tamsel's open dialog did not open again"
if grep -qF 'Unable to open' "$work/tamsel.txt"; then fail "Tamsel tried to open a best-fit name"; fi
grep -qF "$refusal" "$work/fennick.txt" || fail "Fennick did not refuse its command line's folder by its name"
code=$(cat "$work/fennick_code.txt" 2>/dev/null || echo none)
[ "$code" = 1 ] || fail "Fennick.exe exit code $code, not 1"
grep -qxF 'taskbar "Fennick"' "$work/fennick.txt" ||
  fail "the taskbar button of Fennick's box does not show the program's name"
if grep -qF 'taskbar "Unsupported characters"' "$work/fennick.txt"; then
  fail "the box has a taskbar button of its own that names only its caption"
fi
setting='box "Unsupported characters": The setting "UnityPath" holds characters this Windows cannot pass to the program: "c:\ProgramData\Dizodozav Ovodurid\DOV Uverare DAV\" is used this time, and the setting is kept.'
grep -qF "$setting" "$work/brondel.txt" || fail "Brondel did not say that it cannot use its UnityPath"
grep -qxF 'taskbar "Brondel"' "$work/brondel.txt" ||
  fail "the taskbar button of Brondel's first box does not show the program's name"
wine_stop
grep -F '"UnityPath"=' "$WINEPREFIX/user.reg" | grep -qF 'Linia' ||
  fail "Brondel wrote over its UnityPath setting: $(grep -F '"UnityPath"=' "$WINEPREFIX/user.reg")"
help='box "Unsupported characters": The folder "C:\Programy Łódź" holds characters this Windows cannot pass to the program: rename or move it.'
grep -qF "$help" "$work/vexim.txt" || fail "vexim's help did not name the folder it is installed in"
if grep -qF "Can't open help file" "$work/vexim.txt"; then fail "vexim named a best-fit help path"; fi
after=$(ls -A "$folder")
[ "$after" = "$before" ] || fail "files written beside the inputs: $(echo $after)"
if [ "$failures" -ne 0 ]; then
  for output in tamsel tamsel_trace fennick fennick_trace brondel brondel_trace vexim vexim_trace; do
    echo "--- $output"; cat "$work/$output.txt" 2>/dev/null || true
  done
  exit 1
fi
echo "Tamsel.exe, Fennick.exe, Brondel.exe and vexim.exe ($wine_bits-bit) under wine: a path the code page cannot carry is refused by its folder's name, and a setting holding one is kept"
