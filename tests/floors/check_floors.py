#!/usr/bin/env python3
"""Checks that every quoted include of the libraries stays on its own floor
or goes down: platform -> util -> db -> session -> widgets -> fiscal,
terminals -> guests, reports -> sales -> settings -> app. The window kit
(`widgets/`) is a window library: logic outside a `ui/` folder never includes
a window header, neither of a `ui/` folder nor of the kit.

Usage: check_floors.py <source folder>"""

import pathlib
import re
import sys

FLOORS = {
    "platform": 0,
    "util": 1,
    "db": 2,
    "session": 3,
    # The window kit: above the session it implements the dialogs of, below
    # every library with windows of its own.
    "widgets": 3.5,
    "fiscal": 4,
    "terminals": 4,
    "guests": 5,
    "reports": 5,
    "sales": 6,
    "settings": 7,
    "app": 8,
}

# Folders whose files are windows.
WINDOW_FOLDERS = ("widgets",)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_window(rel):
    return "/ui/" in rel or rel.split("/", 1)[0] in WINDOW_FOLDERS


def problems(root):
    found = set()
    for folder in FLOORS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(root).as_posix()
            own = FLOORS[folder]
            # Windows and the program's entry point may use windows below them.
            in_ui = is_window(rel) or rel.startswith("app/main/")
            for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                top = target.split("/", 1)[0]
                if top not in FLOORS:
                    continue
                if FLOORS[top] > own or (not in_ui and is_window(target)):
                    found.add(f"{rel} -> {target}")
    return found


def main():
    found = sorted(problems(pathlib.Path(sys.argv[1])))
    for p in found:
        print(f"include climbs a floor: {p}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
