#!/usr/bin/env python3
"""The library's pictures (assets/art/library/): the archive background, the tab
plates, the level marks of an achievement row, the "new" badge of a cause of death,
the trophy of the achievements page and the list frame. Same house style and
rasterizer limits as the rest of the set (see make_art.py).

    python3 tools/art/library.py     # rewrites assets/art/library/ byte for byte
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from svglib import Svg, AMBER, HIVE, SPACE, INK, WHITE, GOOD, f, regular, path_poly, star_points  # noqa: E402
from ui import rrect, glass_panel, corner_ticks, LINE_BLUE  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art", "library"))


def background():
    """The archive: a deep blue hall of data shelves lit by amber index lights."""
    s = Svg(1920, 1080)
    s.rect(0, 0, 1920, 1080, fill=s.linear(0, 0, 0, 1080, [(0, SPACE["deep"]), (0.6, SPACE["navy"]), (1, "#060920")]))
    s.nebula(31, 1500, 180, 900, 420, [SPACE["violet"], SPACE["purple"], SPACE["blue"]], blobs=6, strength=0.22)
    s.stars(32, 140, 0, 0, 1920, 420, bright=0.05)
    # Shelves: rows of dim crystal slots receding left and right of the centre.
    for side in (-1, 1):
        for row in range(6):
            y = 170 + row * 140
            for k in range(7):
                x = 960 + side * (420 + k * 70)
                w = 52 - k * 3
                h = 96 - k * 6
                op = 0.55 - k * 0.06
                s.path(rrect(x - w / 2, y, w, h, 6), fill=SPACE["indigo"], stroke=LINE_BLUE, stroke_width=2, opacity=op)
                if (row * 7 + k * 3 + (side > 0)) % 5 == 0:
                    s.circle(x, y + h - 14, 5, fill=AMBER["main"], opacity=op + 0.2)
                elif (row + k) % 4 == 0:
                    s.circle(x, y + h - 14, 4, fill=HIVE["main"], opacity=op)
    # The reading floor: a soft amber glow under the middle, where the pages sit.
    s.glow(960, 1080, 700, AMBER["deep"], 0.35, ry=260)
    s.rect(0, 1000, 1920, 80, fill=s.linear(0, 1000, 0, 1080, [(0, "#000000", 0), (1, "#000000", 0.5)]))
    return s


def tab(active):
    """A tab plate, sliced L/R 36, T/B 28: dark glass, amber rim and underline when active."""
    s = Svg(300, 88)
    top, bottom = ("#2a3580", "#141b4e") if active else ("#161d4a", "#0b1030")
    s.path(rrect(2, 2, 296, 84, 20), fill=s.linear(0, 2, 0, 86, [(0, top), (1, bottom)]), stroke=INK, stroke_width=4)
    rim = AMBER["main"] if active else LINE_BLUE
    s.path(rrect(7, 7, 286, 74, 15), fill="none", stroke=rim, stroke_width=3 if active else 2,
           opacity=0.95 if active else 0.55)
    s.path(rrect(10, 10, 280, 24, 10), fill=WHITE, opacity=0.07 if active else 0.04)
    if active:
        s.rect(40, 72, 220, 6, fill=AMBER["main"], rx=3)
    return s


def row_frame():
    """A list row: glass panel with small amber ticks; slice 28 on every side."""
    s = Svg(400, 120)
    glass_panel(s, 0, 0, 400, 120, 18, tick_len=14)
    return s


def list_frame():
    """The frame behind a page's list; slice 40 on every side."""
    s = Svg(600, 400)
    s.path(rrect(2, 2, 596, 396, 28), fill="#070b26", stroke=INK, stroke_width=4, opacity=0.92)
    s.path(rrect(8, 8, 584, 384, 22), fill="none", stroke=LINE_BLUE, stroke_width=2, opacity=0.5)
    corner_ticks(s, 0, 0, 600, 400, 26, 14, AMBER["main"], 4)
    return s


def hexagon(cx, cy, r):
    return path_poly(regular(cx, cy, r, 6, rot=0))


def stage(taken):
    """An achievement level mark (128): an empty hex socket, or a lit amber hex with the ship."""
    s = Svg(128, 128)
    if taken:
        s.glow(64, 64, 64, AMBER["main"], 0.45)
        s.path(hexagon(64, 64, 54), fill=s.linear(0, 10, 0, 118, [(0, AMBER["light"]), (1, AMBER["deep"])]),
               stroke=INK, stroke_width=5)
        s.path(hexagon(64, 64, 44), fill="none", stroke=AMBER["pale"], stroke_width=2, opacity=0.7)
        # A small ship, nose up: the level was flown and its reward taken.
        s.path("M64 30 L78 70 L72 68 L74 88 L64 80 L54 88 L56 68 L50 70 Z", fill=INK)
        s.path("M64 38 L73 66 L64 62 L55 66 Z", fill=AMBER["pale"], opacity=0.8)
    else:
        s.path(hexagon(64, 64, 54), fill="#0b1030", stroke=INK, stroke_width=5)
        s.path(hexagon(64, 64, 46), fill="none", stroke=LINE_BLUE, stroke_width=3, opacity=0.7)
        s.circle(64, 64, 6, fill=LINE_BLUE, opacity=0.5)
    return s


def badge_new():
    """The "new" badge of a cause of death (128 x 64): a green pill with a spark."""
    s = Svg(128, 64)
    s.glow(64, 32, 62, GOOD, 0.35, ry=30)
    s.path(rrect(4, 6, 120, 52, 26), fill=s.linear(0, 6, 0, 58, [(0, "#b6ffcc"), (1, "#1fa85a")]), stroke=INK,
           stroke_width=4)
    s.path(rrect(12, 12, 104, 16, 8), fill=WHITE, opacity=0.35)
    return s


def trophy():
    """The achievements page mark (128): an amber cup on a hex plinth."""
    s = Svg(128, 128)
    s.glow(64, 56, 60, AMBER["main"], 0.3)
    cup = "M34 22 H94 V44 C94 66 80 78 64 80 C48 78 34 66 34 44 Z"
    s.path("M34 30 C16 30 14 56 38 60 M94 30 C112 30 114 56 90 60", fill="none", stroke=INK, stroke_width=10,
           stroke_linecap="round")
    s.path("M34 30 C16 30 14 56 38 60 M94 30 C112 30 114 56 90 60", fill="none", stroke=AMBER["main"], stroke_width=5,
           stroke_linecap="round")
    s.path(cup, fill=s.linear(0, 22, 0, 80, [(0, AMBER["pale"]), (0.5, AMBER["main"]), (1, AMBER["deep"])]),
           stroke=INK, stroke_width=5)
    s.rect(56, 78, 16, 18, fill=AMBER["deep"], stroke=INK, stroke_width=4)
    s.path(hexagon(64, 106, 20).replace("Z", "") + "Z", fill=SPACE["indigo"], stroke=INK, stroke_width=4)
    s.poly(star_points(64, 46, 14, 6, 5), fill=WHITE, opacity=0.85)
    return s


PICTURES = [
    ("library_bg.svg", background, "library background: archive hall of data shelves with amber index lights (1920 x 1080)"),
    ("tab.svg", lambda: tab(False), "tab plate, not chosen: dark glass, blue rim; slice L/R 36, T/B 28 (300 x 88)"),
    ("tab_active.svg", lambda: tab(True), "tab plate, chosen: lighter glass, amber rim and underline; same slices"),
    ("row.svg", row_frame, "list row: glass with amber ticks; slice 28 on every side (400 x 120)"),
    ("list_frame.svg", list_frame, "frame behind a page's list; slice 40 on every side (600 x 400)"),
    ("stage_empty.svg", lambda: stage(False), "achievement level not yet taken: empty hex socket (128)"),
    ("stage_taken.svg", lambda: stage(True), "achievement level taken: lit amber hex with a small ship (128)"),
    ("badge_new.svg", badge_new, "\"new\" badge of a cause of death: green pill, a text sits on it (128 x 64)"),
    ("trophy.svg", trophy, "achievements mark: amber cup with a star on a hex plinth (128)"),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = ["# Library pictures", "", "Written by `tools/art/library.py`; same style and limits as art/MANIFEST.md.", "",
             "| file | use |", "|---|---|"]
    for name, make, desc in PICTURES:
        with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as fh:
            fh.write(make().text())
        lines.append("| art/library/%s | %s |" % (name, desc))
    with open(os.path.join(OUT, "README.md"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    print("%d pictures written under %s" % (len(PICTURES), OUT))


if __name__ == "__main__":
    main()
