#!/usr/bin/env python3
"""source_format.py: checks that every C and C++ file of the tree is formatted
by the tree's .clang-format (clang-format --dry-run --Werror). Generated files
carry "// clang-format off" and pass as they are.

Usage: source_format.py SOURCE-DIR [CLANG-FORMAT]
Exits 0 when every file is formatted, 1 naming the files that are not, and
77 (a skipped test) when clang-format is not installed.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_floors import tree_files  # noqa: E402  (the same files, the same walk)


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    root = argv[1]
    tool = shutil.which(argv[2] if len(argv) == 3 else 'clang-format')
    if not tool:
        print('clang-format is not installed: skipped')
        return 77
    files = list(tree_files(root))
    bad = []
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        run = subprocess.run([tool, '--dry-run', '--Werror'] + batch, cwd=root,
                             capture_output=True, text=True)
        if run.returncode != 0:
            bad += sorted({line.split(':')[0] for line in run.stderr.splitlines()
                           if ': error:' in line})
    for path in bad:
        print('%s: not formatted (clang-format -i %s)' % (path, path))
    if bad:
        return 1
    print('%d files formatted' % len(files))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
