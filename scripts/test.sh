#!/usr/bin/env bash
# The test command: installs what is missing, builds the Linux tree under the sanitizers,
# builds the Windows product (32-bit) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-deps.sh

jobs=$(nproc)

cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALVENTO_SANITIZE=ON
cmake --build build/linux -j "$jobs"

# The whole tree once optimised (build/release, which the benchmarks use): warnings that only
# inlining brings out are errors there too, so it stays buildable.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"

cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
cmake --build build/win32 -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Everything but the wine checks, which come last (below).
ctest --test-dir build/linux --output-on-failure -j "$jobs" --timeout 300 --label-exclude wine

# The Modbus and transport tests again under ThreadSanitizer (only those targets): the I/O
# threads, the request queue and the completion events.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALVENTO_TSAN=ON
cmake --build build/tsan -j "$jobs" --target modbus_tests modbus_transport_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300

# The wine checks run the shipped 32-bit programs (build/win32) under 32-bit wine; a machine
# that cannot start 32-bit programs runs the 64-bit build of the same sources under wine64
# instead, and the checks say so (tests/wine/wine_prefix.sh). Each is a CTest test labelled
# `wine` (tests/wine/*_check.sh, one test per script), so this summary counts them:
#  vexim.exe: one unattended Modbus/TCP download to the simulator, then its keys and menus;
#  Halbrick.exe: one query of an FDR server (pyftpdlib);
#  Fennick.exe: a batch conversion where PowerShell cannot unpack;
#  Brondel.exe: install and removal of a description whose name is beyond ASCII;
#  Tamsel.exe and Fennick.exe: a file under a folder the Windows code page cannot carry, chosen in
#  the open dialog and given on the command line; the taskbar button of a box shown before a window;
#  every dialog of every program: each text fits its control (tests/wine/layout_programs.txt);
#  every program's window, the ones built in code among them, measured in the running program at
#  three display scales: texts fit, controls have the dialogs' font and their window's background.
ctest --test-dir build/linux --output-on-failure --label-regex '^wine$'
