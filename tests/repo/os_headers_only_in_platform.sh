#!/usr/bin/env bash
# Fails when a C++ source outside platform/ includes an OS header (Windows, POSIX, Linux): the
# programs reach the OS only through platform/'s headers, so that the same code builds and is
# tested on both sides. Tests and benchmarks may call the OS to set up their peers. Resource
# scripts (.rc) are not code: they take the dialog and window styles from <windows.h>.
#   os_headers_only_in_platform.sh <source dir>
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_files() { git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cpp'; }
else
  list_files() {
    find . -path ./build -prune -o -path ./.git -prune -o -type f \
      \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -printf '%P\0'
  }
fi
windows='windows|winsock2?|ws2tcpip|ws2def|win(base|user|gdi|reg|nt|def|error|ioctl|crypt|inet|http|ver)|commctrl|commdlg|shellapi|shlwapi|shlobj|shobjidl|knownfolders|objbase|ole2|oleauto|uxtheme|psapi|tlhelp32|iphlpapi|setupapi|dwmapi|richedit|mmsystem|dbt|htmlhelp|io|direct|process|conio|versionhelpers'
posix='unistd|fcntl|poll|pthread|termios|dirent|pwd|grp|netdb|dlfcn|sched|semaphore|spawn|syslog|glob|libgen|strings|ifaddrs|utime|(sys|arpa|netinet|net|linux|asm|bits)/[a-z0-9_/]+'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]((${windows})|(${posix}))\.h[>\"]"
found=$(list_files | grep -zvE '^(platform|tests|bench)/' |
  xargs -0 -r grep -nHiE "$pattern" 2>/dev/null || true)
if [ -n "$found" ]; then
  echo "OS headers outside platform/ (put the call behind a platform/ header):"
  echo "$found"
  exit 1
fi
