#!/usr/bin/env python3
"""Checks that every quoted include of the libraries stays on its own floor
or goes down: platform -> util -> db -> session -> fiscal, terminals ->
guests, reports -> sales -> settings -> app. Logic outside a `ui/` folder
never includes a window header. Includes still waiting for their move are
listed in floors_pending.txt; a listed include that is gone must leave the
list too, so that it only shrinks.

Usage: check_floors.py <source folder> [pending list]"""

import pathlib
import re
import sys

FLOORS = {
    "platform": 0,
    "util": 1,
    "db": 2,
    "session": 3,
    "fiscal": 4,
    "terminals": 4,
    "guests": 5,
    "reports": 5,
    "sales": 6,
    "settings": 7,
    "app": 8,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def problems(root):
    found = set()
    for folder in FLOORS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(root).as_posix()
            own = FLOORS[folder]
            # Windows and the program's entry point may use windows below them.
            in_ui = "/ui/" in rel or rel.startswith("app/main/")
            for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                top = target.split("/", 1)[0]
                if top not in FLOORS:
                    continue
                if FLOORS[top] > own or (not in_ui and "/ui/" in target):
                    found.add(f"{rel} -> {target}")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    pending = set()
    if len(sys.argv) > 2:
        for line in pathlib.Path(sys.argv[2]).read_text(encoding="utf-8").splitlines():
            line = line.strip()
            if line and not line.startswith("#"):
                pending.add(line)
    found = problems(root)
    climbing = sorted(found - pending)
    gone = sorted(pending - found)
    for p in climbing:
        print(f"include climbs a floor: {p}")
    for p in gone:
        print(f"no longer included, remove from the pending list: {p}")
    return 1 if climbing or gone else 0


if __name__ == "__main__":
    sys.exit(main())
