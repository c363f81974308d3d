#!/usr/bin/env python3
"""Fails when the product's own units include each other in a circle.

A unit is a header and its source (foo.h and foo.cpp). Unit A depends on unit B when a file of A
includes a file of B. A circle means no unit of it can be read, built or tested without the
others, so each layer must depend only on the ones below it. The same holds for the top folders,
each a library of its own (parsers/ below platform/, platform/ below the programs): two folders
that include each other are one layer in two places, even when no two files form a circle. Tests,
benchmarks and the build's own folders are not product code and are left out.

    no_include_cycles.py <source dir>
"""

import os
import re
import subprocess
import sys

NOT_PRODUCT = {"tests", "bench", "build", "cmake", "scripts"}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def source_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            listed += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    for path in listed:
        parts = path.split("/")
        if len(parts) < 2 or parts[0] in NOT_PRODUCT or parts[0].startswith("."):
            continue
        if path.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, path)):
            yield path


def unit_of(path):
    return os.path.splitext(path)[0]


def resolve(root, includer, name):
    """The tree's path of an include, root-relative first, then beside the includer."""
    for candidate in (name, os.path.join(os.path.dirname(includer), name)):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def dependencies(root):
    files = set(source_files(root))
    edges = {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        unit = unit_of(path)
        targets = edges.setdefault(unit, {})
        for name in INCLUDE.findall(text):
            included = resolve(root, path, name)
            if included in files and unit_of(included) != unit:
                targets.setdefault(unit_of(included), (path, name))
    return edges


def circles(edges):
    """The strongly connected groups of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            unit, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[unit] = min(low[unit], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[unit])
            if low[unit] == index[unit]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == unit:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def one_circle(edges, group):
    """A shortest circle through the group's first unit, to show where to cut."""
    members = set(group)
    start = group[0]
    paths = {start: [start]}
    queue = [start]
    while queue:
        unit = queue.pop(0)
        for child in sorted(edges.get(unit, {})):
            if child == start:
                return paths[unit] + [start]
            if child in members and child not in paths:
                paths[child] = paths[unit] + [child]
                queue.append(child)
    return group


def folder_dependencies(edges):
    """The same dependencies between top folders, each edge with one include that makes it."""
    folders = {}
    for unit, targets in edges.items():
        folder = unit.split("/")[0]
        folder_targets = folders.setdefault(folder, {})
        for target, where in sorted(targets.items()):
            other = target.split("/")[0]
            if other != folder:
                folder_targets.setdefault(other, where)
                folders.setdefault(other, {})
    return folders


def report(edges, what):
    groups = circles(edges)
    for group in groups:
        print(f"{what} that include each other in a circle: " + ", ".join(group))
        circle = one_circle(edges, group)
        for unit, following in zip(circle, circle[1:]):
            path, name = edges[unit][following]
            print(f'  {path} includes "{name}"')
    return len(groups)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    edges = dependencies(root)
    found = report(edges, "units") + report(folder_dependencies(edges), "folders")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
