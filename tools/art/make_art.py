#!/usr/bin/env python3
"""Writes the Starhive SVG art set into assets/art/ and its MANIFEST.md.

    python3 tools/art/make_art.py            # everything
    python3 tools/art/make_art.py icons ui   # only some groups

Re-running rewrites the same files byte for byte.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import importlib  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art"))
GROUPS = {"icons": "icons", "ships": "ships", "ui": "ui", "events": "events", "causes": "causes", "map": "mapart",
          "hangar": "hangar", "settings": "settings"}


def main(argv):
    wanted = argv[1:] or list(GROUPS)
    entries = []

    def add(rel, svg, desc):
        entries.append((rel, desc))
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(svg.text())

    for name in GROUPS:
        if name in wanted:
            importlib.import_module(GROUPS[name]).build(add)
    if not argv[1:]:
        with open(os.path.join(ROOT, "MANIFEST.md"), "w", encoding="utf-8", newline="\n") as fh:
            fh.write(importlib.import_module("manifest").render(entries))
    print("%d pictures written under %s" % (len(entries), ROOT))


if __name__ == "__main__":
    main(sys.argv)
