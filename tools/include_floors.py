#!/usr/bin/env python3
"""include_floors.py: checks every #include of the tree's C and C++ files
against the floors of docs/architecture.md.

Usage: include_floors.py SOURCE-DIR FLOORS ENTRY-SOURCES
  FLOORS         the plug-in's folders from the bottom floor up, joined by ';'
                 (PANOREL_FOLDERS of CMakeLists.txt)
  ENTRY-SOURCES  the sources of the top library (the frame's entry point and
                 session life cycle), joined by ';'; a header beside one of
                 them with the same name belongs to it too

A file of a floor may include the floors below it and its own. host/ may
include platform/ only; tools/, bench/ and fuzz/ any floor and host/.
tests/<folder>/ may include what <folder> may include plus the test helpers
under tests/ and tools/ (tests/frame/ tests the entry, tests/host/ and
tests/*/host/ the host). Exits 1 and names every include that breaks a
floor, and every entry of the allow-list below that no longer occurs.
"""
import os
import re
import sys

# Includes that still cross a floor upward while their callers are being
# moved down; each pair is (including file, included header). The list only
# shrinks: an entry that no longer occurs fails the check.
ALLOWED_UPWARD = []

SOURCE_SUFFIXES = ('.cpp', '.h', '.c', '.inc', '.def')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
ANY_FLOOR = ('tools', 'bench', 'fuzz')


def tree_files(root):
    for folder, dirs, files in os.walk(root):
        # Build trees (they hold a CMakeCache.txt) and hidden folders are not sources.
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and
                         not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    root = argv[1]
    floors = [f for f in argv[2].split(';') if f]
    entry = {os.path.relpath(p, root) if os.path.isabs(p) else p
             for p in argv[3].split(';') if p}
    entry |= {os.path.splitext(p)[0] + '.h' for p in entry}
    top = len(floors)  # the entry's floor
    known = set(floors) | {'host', 'tests'} | set(ANY_FLOOR)

    def floor_of(path):
        """The floor of a tree path: an index into floors, top for the entry,
        'host', 'any', or None for a path outside the plug-in's floors."""
        if path in entry:
            return top
        parts = path.split('/')
        if parts[0] in floors:
            return floors.index(parts[0])
        if parts[0] == 'host':
            return 'host'
        if parts[0] in ANY_FLOOR:
            return 'any'
        return None

    def rule_of(path):
        """(floor, may include test helpers) of an including file."""
        parts = path.split('/')
        if parts[0] != 'tests':
            return floor_of(path), False
        if len(parts) > 2 and (parts[1] == 'host' or parts[2] == 'host'):
            return 'host', True
        if parts[1] == 'frame':
            return top, True
        if parts[1] in floors:
            return floors.index(parts[1]), True
        return 'any', True

    def allowed(source, included):
        head = included.split('/')[0]
        if head not in known:
            return True  # a system or library header
        floor, helpers = rule_of(source)
        if head in ('tests', 'tools'):
            return helpers or (head == 'tools' and floor == 'any')
        target = floor_of(included)
        if floor == 'any':
            return True
        if floor == 'host':
            return target in ('host', floors.index('platform'))
        return isinstance(target, int) and isinstance(floor, int) and target <= floor

    def name(floor):
        return floors[floor] if isinstance(floor, int) and floor < top else \
            'entry' if floor == top else str(floor)

    pending = set(ALLOWED_UPWARD)
    failures = []
    for path in tree_files(root):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or '/' not in m.group(2):
                    continue  # a header beside the file, or a system header
                included = m.group(2)
                if allowed(path, included):
                    continue
                if (path, included) in pending:
                    pending.discard((path, included))
                    continue
                failures.append('%s:%d: includes %s (floor %s) from floor %s' %
                                (path, number, included, name(floor_of(included)),
                                 name(rule_of(path)[0])))
    for path, included in sorted(pending):
        failures.append('%s: allow-list entry for %s no longer occurs: remove it' %
                        (path, included))
    for line in failures:
        print(line)
    if failures:
        print('%d include(s) against the floors' % len(failures))
        return 1
    print('every include stands on its floor')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
