#!/usr/bin/env python3
"""Checks that every include follows the README's layout table.

Each row of the table names folders and, in its last column, the folders
their code may include besides its own ("anything" for the tests and the
benchmarks). A lower layer that includes a higher one, a format adapter that
includes another format, or a source file in a folder the table does not
name fails the check, with the file and line.

    tools/lint/check-layers.py README.md FILE...
"""

import re
import sys

FOLDER = re.compile(r"`([a-z0-9_]+(?:/[a-z0-9_]+)*/)`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layout_rows(readme):
    """(folder, allowed prefixes or None for anything) for each table row."""
    rows = []
    in_layout = False
    with open(readme, encoding="utf-8") as text:
        for line in text:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            if not in_layout or not line.startswith("| `"):
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) < 3:
                continue
            allowed = FOLDER.findall(cells[-1])
            anything = not allowed and "anything" in cells[-1]
            for folder in FOLDER.findall(cells[0]):
                rows.append((folder, None if anything else allowed))
    return rows


def layer_of(path, rows):
    """The row whose folder holds path most closely, or None."""
    best = None
    for folder, allowed in rows:
        if path.startswith(folder) and (best is None or len(folder) > len(best[0])):
            best = (folder, allowed)
    return best


def main():
    readme, files = sys.argv[1], sys.argv[2:]
    rows = layout_rows(readme)
    if not rows:
        print(f"{readme}: no layout table with folders found", file=sys.stderr)
        return 1
    faults = 0
    for path in files:
        layer = layer_of(path, rows)
        if layer is None:
            print(f"{path}: its folder is in no row of the README's layout table", file=sys.stderr)
            faults += 1
            continue
        folder, allowed = layer
        if allowed is None:
            continue
        with open(path, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                target = layer_of(included, rows)
                if target is None or target[0] == folder:
                    continue
                if not any(included.startswith(prefix) for prefix in allowed):
                    permitted = ", ".join(allowed) or "nothing outside it"
                    print(f"{path}:{number}: {folder} includes {included}; it may include {permitted}",
                          file=sys.stderr)
                    faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
