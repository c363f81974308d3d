#!/usr/bin/env python3
"""Fails when a C++ source outside platform/ includes a header that is neither the C++ standard
library's nor one of the tree's own files.

The programs reach the OS (Windows, POSIX, Linux) and outside libraries only through platform/'s
headers, so that the same code builds and is tested on both sides. The check is an allow-list,
since no list of OS headers is ever complete (<tchar.h>, <mswsock.h>, <lmcons.h>, <malloc.h>...).
Tests and benchmarks may call the OS to set up their peers. Resource scripts (.rc) are not code:
they take the dialog and window styles from <windows.h>.

    only_standard_headers_outside_platform.py <source dir>
"""

import os
import re
import subprocess
import sys

MAY_CALL_THE_OS = ("platform/", "tests/", "bench/")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*(.*?)\s*$', re.MULTILINE)

# The C++20 standard library, the C library's <c...> forms among them.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list
locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())


def source_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            listed += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    for path in listed:
        if path.endswith(SOURCE_SUFFIXES) and not path.startswith(MAY_CALL_THE_OS):
            if os.path.isfile(os.path.join(root, path)):
                yield path


def refused(root, path, target):
    if target.startswith("<") and target.endswith(">"):
        return target[1:-1] not in STANDARD
    if target.startswith('"') and target.endswith('"'):
        name = target[1:-1]
        beside = os.path.join(os.path.dirname(path), name)
        return not (os.path.isfile(os.path.join(root, name)) or
                    os.path.isfile(os.path.join(root, beside)))
    return True  # a macro or anything else the preprocessor would have to work out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    found = []
    for path in sorted(source_files(root)):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = re.sub(r"\s*(//|/\*).*$", "", match.group(1))
            if refused(root, path, target):
                line = text.count("\n", 0, match.start()) + 1
                found.append(f"{path}:{line}: {target}")
    if found:
        print("Headers that are neither the C++ standard library's nor the tree's own, included "
              "outside platform/ (put the call behind a platform/ header):")
        print("\n".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
