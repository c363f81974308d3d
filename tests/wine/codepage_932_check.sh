#!/usr/bin/env bash
# The Windows check of names on a Japanese Windows (code page 932, a private locale made with
# localedef): in that page the second byte of ソ and 構 is the byte of "\" (ソ is 0x83 0x5C), so
# a program that cuts its paths by bytes finds a folder in the middle of a letter. The programs
# ask Windows for UTF-8 as their code page, and under wine set to 932:
# - Tamsel opens "C:\ソフト 構成\ソフト構成.SVC" in its open dialog, converts it, writes
#   ソフト構成_parse.txt and ソフト構成_LOAD.xst beside it, and its boxes name them whole;
# - Fennick given "C:\ソフト 構成\構成ソフト.zef" on its command line names it whole in its box
#   (wine has no PowerShell to unpack it), exit code 1, nothing beside the archive; the same with
#   the temporary folder at "C:\Users\Łukasz\Temp" (Ł is in no Japanese page), where nothing
#   stays;
# - Fennick's first start with its ClevPath at "C:\Calvento Gerät\PMEDWL\" makes that folder and
#   names the probe's file in it whole;
# - Vornick opens "C:\ソフト 構成\構成ソフト.zef" in its open dialog and names it whole in its box
#   (no PowerShell under wine), writing nothing beside it;
# - Brondel, its UnityPath at "C:\ソフト 構成\unity\", installs "PME KRT 0302_構成.txt": the
#   profile "PME KRT 0302_構成.XML" and an index entry naming it, well-formed UTF-8 XML;
# - vexim's unattended download of "C:\ソフト 構成\ソフト構成.vxo" (to a port where no module
#   listens) titles its progress dialog "ソフト構成.vxo - Downloading File" and its log names the
#   file whole;
# - vexim's unattended download from a profile that an earlier version saved under code page 932
#   (its file name "C:\ソフト 構成\ソフト構成.vxo" stored in that page's bytes) downloads that
#   file: its progress dialog is titled with the whole name;
# - an output held open by another program, that shares nothing (a small helper holds it), is
#   said to be in use by another program, and keeps its content; so is Tamsel's load file when
#   Tamsel converts again, and the earlier pair stays.
# Small Windows programs play the user. Bounded, so a window that waits fails the check.
#   tests/wine/codepage_932_check.sh [linux build dir]   (default build/linux; it provides the
#                                                         sample file generators)
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-build/linux}
run_limit=300
cmake --build "$linux_build" --target make_sample_svc make_sample_project make_sample_description \
  make_sample_vxo
# Wine takes its ANSI code page from the locale it starts in; Debian ships no Japanese locale,
# so the check makes its own.
locales=$(mktemp -d)
localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" >/dev/null 2>&1 || true
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
  rm -rf "$locales"
  echo "SKIPPED: localedef cannot make the ja_JP.UTF-8 locale here"
  exit 77
fi
export LOCPATH="$locales"
# (bash itself reads no LOCPATH and would warn that it cannot use the locale.)
{ export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8; } 2>/dev/null
. tests/wine/wine_prefix.sh
wine_check_start tamsel fennick vornick brondel vexim hold_file held_output_probe
trap 'wine_stop; rm -rf "$work" "$locales"' EXIT

folder="$WINEPREFIX/drive_c/ソフト 構成"
mkdir -p "$folder"
"$linux_build/tests/loadcode/make_sample_svc" "$folder/ソフト構成.SVC" >/dev/null
"$linux_build/tests/fennick/make_sample_project" "$folder/構成ソフト.zef" >/dev/null
cp "$folder/構成ソフト.zef" "$work/original.zef"
printf 'old output\r\n' >"$folder/構成_excel.csv"
CALVENTO_REGISTRY="$work/unused.reg" "$linux_build/tests/dtmrepo/make_sample_description" \
  "$folder" >/dev/null
mv "$folder/PME KRT 0302_Demo.txt" "$folder/PME KRT 0302_構成.txt"
"$linux_build/tests/vexim/make_sample_vxo" "$folder/ソフト構成.vxo" >/dev/null
# The profile as the version before wrote it on this Windows: its file name in the bytes of
# code page 932, where ソ and 構 end in the byte of "\"; a Modbus/TCP link to a port where no
# module listens, channel 1, drop 1.
/usr/bin/python3 - "$folder/ソフト構成.vxf" <<'PROFILE'
import struct, sys
record = bytearray(1429)
struct.pack_into("<H", record, 0, 1429)
name = "C:\\ソフト 構成\\ソフト構成.vxo".encode("cp932")
record[2:2 + len(name)] = name
record[262] = 1
record[263:263 + 9] = b"127.0.0.1"
struct.pack_into("<H", record, 1287, 1)
for offset, value in ((1393, 1), (1397, 1), (1409, 1), (1413, 1), (1421, 1000)):
    struct.pack_into("<i", record, offset, value)
open(sys.argv[1], "wb").write(record)
PROFILE
"$wine_cxx" -O1 -static -o "$work/brondel_driver.exe" tests/wine/brondel_driver.cpp
"$wine_cxx" -std=c++20 -O1 -static -o "$work/path_entry_driver.exe" \
  tests/wine/path_entry_driver.cpp -lshell32
cp "$win_build/loadcode/Tamsel.exe" "$win_build/extractor/Fennick.exe" \
  "$win_build/converter/Vornick.exe" "$win_build/dtmrepo/Brondel.exe" \
  "$win_build/downloader/vexim.exe" \
  "$win_build/tests/wine/hold_file.exe" "$win_build/tests/wine/held_output_probe.exe" "$work/"
temp_folder="$WINEPREFIX/drive_c/users/Łukasz/Temp"
mkdir -p "$temp_folder" "$WINEPREFIX/drive_c/clev"
"$wine_loader" reg add 'HKCU\SOFTWARE\Calvento R&D\FENNICK' /v ClevPath /t REG_SZ \
  /d 'C:\Calvento Gerät\PMEDWL\' /f >/dev/null 2>&1
"$wine_loader" reg add 'HKCU\SOFTWARE\Calvento R&D\VADADOZAVOZAVOZ' /v UnityPath /t REG_SZ \
  /d 'C:\ソフト 構成\unity\' /f >/dev/null 2>&1
wine_stop

cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
cd "$folder"
# run NAME PROGRAM [ARGUMENT]: PROGRAM started, its boxes read and pressed by the driver.
run() {
  "$wine_loader" "$work/\$2" "\${@:3}" >"$work/\$1_trace.txt" 2>&1 &
  local program=\$! code=0
  "$wine_loader" "$work/path_entry_driver.exe" box >"$work/\$1.txt" 2>&1 || true
  wait "\$program" || code=\$?
  echo "\$code" >"$work/\$1_code.txt"
}
"$wine_loader" "$work/Tamsel.exe" >"$work/tamsel_trace.txt" 2>&1 &
tamsel=\$!
"$wine_loader" "$work/path_entry_driver.exe" open Tamsel 100 \
  'C:\\ソフト 構成\\ソフト構成.SVC' >"$work/tamsel.txt" 2>&1 || true
wait "\$tamsel" || true
run fennick Fennick.exe 'C:\\ソフト 構成\\構成ソフト.zef'
run profile vexim.exe '-UC:\\ソフト 構成\\ソフト構成.vxf'
run vexim vexim.exe 1 'C:\\ソフト 構成\\ソフト構成.vxo' 127.0.0.1:1 1 -A
"$wine_loader" "$work/Vornick.exe" >"$work/vornick_trace.txt" 2>&1 &
vornick=\$!
"$wine_loader" "$work/path_entry_driver.exe" open 'TVQ Vornick Tool' 100 \
  'C:\\ソフト 構成\\構成ソフト.zef' >"$work/vornick.txt" 2>&1 || true
wait "\$vornick" || true
"$wine_loader" "$work/Brondel.exe" >"$work/brondel_trace.txt" 2>&1 &
brondel=\$!
# The driver speaks the system's code page, 932.
"$wine_loader" "$work/brondel_driver.exe" install 'C:\\ソフト 構成\\PME KRT 0302_構成.txt' \
  >"$work/brondel.932" 2>&1 || true
wait "\$brondel" || true
run clev Fennick.exe
"$wine_loader" reg add 'HKCU\\Environment' /v TEMP /t REG_SZ /d 'C:\\users\\Łukasz\\Temp' /f \
  >/dev/null 2>&1
"$wine_loader" reg add 'HKCU\\Environment' /v TMP /t REG_SZ /d 'C:\\users\\Łukasz\\Temp' /f \
  >/dev/null 2>&1
run temp Fennick.exe 'C:\\ソフト 構成\\構成ソフト.zef'
"$wine_loader" "$work/hold_file.exe" 'C:\\ソフト 構成\\構成_excel.csv' 'C:\\release' \
  >"$work/hold.txt" 2>&1 &
holder=\$!
for i in \$(seq 100); do grep -q held "$work/hold.txt" 2>/dev/null && break; sleep 0.2; done
"$wine_loader" "$work/held_output_probe.exe" 'C:\\ソフト 構成\\構成_excel.csv' \
  >"$work/held.txt" 2>&1 || true
touch "$WINEPREFIX/drive_c/release"
wait "\$holder" || true
# Tamsel again, its load file held open: the box says so, and the earlier pair stays.
cp "$folder/ソフト構成_LOAD.xst" "$work/earlier_LOAD.xst"
cp "$folder/ソフト構成_parse.txt" "$work/earlier_parse.listing"
rm -f "$WINEPREFIX/drive_c/release"
"$wine_loader" "$work/hold_file.exe" 'C:\\ソフト 構成\\ソフト構成_LOAD.xst' 'C:\\release' \
  >"$work/hold_load.txt" 2>&1 &
holder=\$!
for i in \$(seq 100); do grep -q held "$work/hold_load.txt" 2>/dev/null && break; sleep 0.2; done
"$wine_loader" "$work/Tamsel.exe" >"$work/tamsel_held_trace.txt" 2>&1 &
tamsel=\$!
"$wine_loader" "$work/path_entry_driver.exe" open Tamsel 100 \
  'C:\\ソフト 構成\\ソフト構成.SVC' >"$work/tamsel_held.txt" 2>&1 || true
wait "\$tamsel" || true
touch "$WINEPREFIX/drive_c/release"
wait "\$holder" || true
SESSION
chmod +x "$work/session.sh"
on_display timeout -k 10 "$run_limit" "$work/session.sh" || true
iconv -f CP932 -t UTF-8 "$work/brondel.932" >"$work/brondel.txt" 2>/dev/null || true
# The drivers write Windows line ends.
sed -i 's/\r$//' "$work"/*.txt

# Tamsel: the open dialog took the name, the outputs are beside it under their whole names.
if grep -qxF 'dialog again' "$work/tamsel.txt"; then fail "Tamsel's open dialog refused the name"; fi
if grep -qF 'Unable to open' "$work/tamsel.txt"; then fail "Tamsel could not open a file"; fi
for output in ソフト構成_parse.txt ソフト構成_LOAD.xst; do
  [ -s "$folder/$output" ] || fail "Tamsel wrote no $output"
done
grep -qF 'box "Finished":' "$work/tamsel.txt" || fail "Tamsel did not finish"
grep -qF 'C:\ソフト 構成\ソフト構成_LOAD.xst' "$work/tamsel.txt" ||
  fail "Tamsel's box does not name its load file whole"
# Fennick: the whole name in its box, the archive as it was and alone with the other inputs.
unpack='box "ERROR": PowerShell could not unpack C:\ソフト 構成\構成ソフト.zef'
for run in fennick temp; do
  grep -qF "$unpack" "$work/$run.txt" || fail "$run: Fennick's box does not name the archive whole"
  code=$(cat "$work/${run}_code.txt" 2>/dev/null || echo none)
  [ "$code" = 1 ] || fail "$run: Fennick.exe exit code $code, not 1"
done
cmp -s "$folder/構成ソフト.zef" "$work/original.zef" || fail "the archive changed"
if grep -qF 'temporary folder' "$work/temp.txt"; then fail "Fennick could not work in the temporary folder"; fi
left=$(ls -A "$temp_folder")
[ -z "$left" ] || fail "work files left in the temporary folder: $left"
# ClevPath: the folder made under its own name, the probe's file named whole.
[ -d "$WINEPREFIX/drive_c/Calvento Gerät/PMEDWL" ] || fail "Fennick did not make its ClevPath folder"
grep -qF 'Unable to open C:\Calvento Gerät\PMEDWL\powershellver.txt' "$work/clev.txt" ||
  fail "Fennick's probe box does not name its ClevPath whole"
# vexim: the progress dialog's title and the log name the file whole.
grep -qxF 'taskbar "ソフト構成.vxo - Downloading File"' "$work/vexim.txt" ||
  fail "vexim's progress dialog is not titled with the whole file name"
code=$(cat "$work/vexim_code.txt" 2>/dev/null || echo none)
[ "$code" = 2 ] || fail "vexim.exe exit code $code, not 2"
grep -qF 'Download of C:\ソフト 構成\ソフト構成.vxo failed' "$WINEPREFIX/drive_c/temp/vexim.log" ||
  fail "vexim's log does not name the file whole"
# vexim from the earlier version's profile: the file it names, whole.
grep -qxF 'taskbar "ソフト構成.vxo - Downloading File"' "$work/profile.txt" ||
  fail "vexim did not download the file named by a profile saved in code page 932"
code=$(cat "$work/profile_code.txt" 2>/dev/null || echo none)
[ "$code" = 2 ] || fail "vexim.exe -U exit code $code, not 2"
# Vornick: its box names the archive whole.
if grep -qxF 'dialog again' "$work/vornick.txt"; then fail "Vornick's open dialog refused the name"; fi
grep -qF 'PowerShell could not unpack C:\ソフト 構成\構成ソフト.zef' "$work/vornick.txt" ||
  fail "Vornick's box does not name the archive whole"
# Brondel: the profile under the description's name, the index naming it, both well-formed.
grep -qF 'New DTM Succesfully Added.' "$work/brondel.txt" || fail "Brondel's install did not succeed"
repository="$folder/unity/DDXMLRepository"
[ -f "$repository/PME KRT 0302_構成.XML" ] || fail "no profile PME KRT 0302_構成.XML"
for xml in "$repository/DDXMLRepository.XML" "$repository/PME KRT 0302_構成.XML"; do
  [ ! -f "$xml" ] || xmllint --noout "$xml" 2>/dev/null || fail "$(basename "$xml") is not well-formed"
done
grep -qF 'DDXMLFile="PME KRT 0302_構成.XML"' "$repository/DDXMLRepository.XML" ||
  fail "the index does not name the profile"
# The held output: said to be in use, kept as it was.
# The helper asks for no code page of its own: it shows the one the system is set to.
grep -qxF 'held in code page 932' "$work/hold.txt" ||
  fail "the helper did not hold the output in code page 932: $(cat "$work/hold.txt")"
grep -qxF 'refused: the file is in use by another program; close it there and try again' \
  "$work/held.txt" || fail "the held output is not said to be in use by another program"
[ "$(cat "$folder/構成_excel.csv")" = "old output"$'\r' ] || fail "the held output changed"
grep -qxF 'box "OK": (15) Unable to write C:\ソフト 構成\ソフト構成_LOAD.xst Err = 16: the file is in use by another program; close it there and try again' \
  "$work/tamsel_held.txt" || fail "Tamsel's box does not say that its held load file is in use"
cmp -s "$folder/ソフト構成_LOAD.xst" "$work/earlier_LOAD.xst" || fail "Tamsel's held load file changed"
cmp -s "$folder/ソフト構成_parse.txt" "$work/earlier_parse.listing" ||
  fail "Tamsel's listing changed while its load file was held"
left=$(cd "$folder" && ls -A | sort | tr '\n' ' ')
expected='PME KRT 0302_構成.txt unity ソフト構成.SVC ソフト構成.vxf ソフト構成.vxo ソフト構成_LOAD.xst ソフト構成_parse.txt 構成_excel.csv 構成ソフト.zef '
[ "$left" = "$expected" ] || fail "files beside the inputs: $left"
if [ "$failures" -ne 0 ]; then
  for output in tamsel tamsel_trace fennick fennick_trace clev clev_trace temp temp_trace \
    vornick vornick_trace brondel brondel_trace vexim vexim_trace profile profile_trace hold held \
    hold_load tamsel_held tamsel_held_trace; do
    echo "--- $output"; cat "$work/$output.txt" 2>/dev/null || true
  done
  exit 1
fi
echo "Tamsel.exe, Fennick.exe, Vornick.exe, Brondel.exe and vexim.exe ($wine_bits-bit) under wine in code page 932: names holding ソ and 構 opened, converted and named whole; a ClevPath holding ä and a temporary folder outside the page used; a held output said to be in use"
