#!/usr/bin/env python3
"""Holds the program's files to the table of parts in ARCHITECTURE.md, as
Chromium's checkdeps holds a tree to its DEPS files: a file in a part's
folder may include, by `#include "..."`, headers of its own part and of the
parts its row lets it use, and nothing else. A row may name a folder inside
another (`platform/console/`): a file, and an include, belong to the longest
row that begins its path. A part's row that lists a part none of its files
includes overstates the map, and is reported too ("every part" lists none).
Every finding is named with the file or the row and the rule, and the exit
status is 1.

Usage: scripts/check_includes.py [SOURCE-FOLDER]   (default: the tree this
script is in)
"""
import os
import re
import sys

TABLE_HEADER = re.compile(r"^\|\s*folder\s*\|\s*the part\s*\|\s*may use\s*\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h", ".rc")


def read_table(architecture):
    """({part: set of parts it may use}, the parts whose row says "every part"), from the table's rows."""
    with open(architecture, encoding="utf-8") as file:
        lines = file.read().splitlines()
    start = next((i for i, line in enumerate(lines) if TABLE_HEADER.match(line)), None)
    if start is None:
        raise SystemExit(f"{architecture}: no table with the columns folder | the part | may use")
    rows = {}
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        folder = re.fullmatch(r"`([a-z_]+(?:/[a-z_]+)*)/`", cells[0])
        if len(cells) != 3 or not folder:
            raise SystemExit(f"{architecture}: cannot read the row {line!r}")
        rows[folder.group(1)] = cells[2]
    allowed = {}
    everything = set()
    for part, may_use in rows.items():
        # What a row says of the parts it uses, in parentheses, is for the
        # reader; the names outside them are the rule.
        names = re.sub(r"\([^)]*\)", "", may_use).strip()
        if names == "every part":
            allowed[part] = set(rows) - {part}
            everything.add(part)
        elif names in ("nothing", ""):
            allowed[part] = set()
        else:
            allowed[part] = {name.strip() for name in re.split(r",|\band\b", names) if name.strip()}
            unknown = allowed[part] - set(rows)
            if unknown:
                raise SystemExit(f"{architecture}: the row of {part}/ names {', '.join(sorted(unknown))}, "
                                 "which is no part in the table")
    return allowed, everything


def part_of(path, parts):
    """The longest part whose folder begins `path`, or None."""
    owners = [part for part in parts if path.startswith(part + "/")]
    return max(owners, key=len) if owners else None


def findings(root, allowed, everything):
    files = set()
    for part in sorted(allowed):
        folder = os.path.join(root, part)
        if not os.path.isdir(folder):
            yield f"{part}/: in the table of ARCHITECTURE.md, but no such folder"
            continue
        files.update(os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")
                     for top, _, names in os.walk(folder) for name in names if name.endswith(SOURCE_SUFFIXES))
    used_by = {part: set() for part in allowed}
    for name in sorted(files):
        part = part_of(name, allowed)
        path = os.path.join(root, name)
        with open(path, encoding="utf-8", errors="replace") as file:
            for number, line in enumerate(file, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                where = f"{name}:{number}: #include \"{included}\""
                used = part_of(included, allowed)
                if "/" not in included:
                    yield f"{where}: a program file names its includes by part (\"part/file.h\")"
                elif used == part:
                    continue
                elif used is None:
                    yield f"{where}: {included.partition('/')[0]}/ is not a part of the program in ARCHITECTURE.md"
                elif used not in allowed[part]:
                    yield f"{where}: {part}/ may not use {used}/ (ARCHITECTURE.md)"
                elif not included.endswith(".h"):
                    yield f"{where}: a part uses another only through its headers"
                else:
                    used_by[part].add(used)
    for part in sorted(allowed):
        if part in everything:
            continue
        for unused in sorted(allowed[part] - used_by[part]):
            yield f"ARCHITECTURE.md: {part}/ may use {unused}/, but none of its files includes it"


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    allowed, everything = read_table(os.path.join(root, "ARCHITECTURE.md"))
    found = list(findings(root, allowed, everything))
    for finding in found:
        print(finding, file=sys.stderr)
    if found:
        print(f"check_includes: {len(found)} finding(s) against the table in ARCHITECTURE.md", file=sys.stderr)
        return 1
    print(f"check_includes: every include of the {len(allowed)} parts is one ARCHITECTURE.md allows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
