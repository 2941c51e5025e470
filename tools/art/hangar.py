"""The hangar: the bay behind the ship, the parameter rows in their two states,
the upgrade marks and the speed icon."""

import math

from svglib import Svg, AMBER, HIVE, SPACE, STEEL, GOOD, GOOD_DARK, INK, WHITE, f
from ui import rrect, corner_ticks, glass_panel, LINE_BLUE
from icons import shine


def hangar_bg():
    """The bay: the open door on space at the back, a lit landing deck under the ship at
    the left of centre (the rows of parameters stand on the right), gantries and lamps."""
    W, H = 1920, 1080
    s = Svg(W, H)
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#0b1034"), (0.6, "#0e1440"), (1, "#05071c")]))
    # the bay door: space with stars, a blue planet rim at its bottom
    dx, dy, dw, dh = 150, 110, 1000, 520
    s.path(rrect(dx - 18, dy - 18, dw + 36, dh + 36, 36), fill="#04061a", stroke="#2a3468", stroke_width=4)
    s.path(rrect(dx, dy, dw, dh, 24), fill=s.linear(0, dy, 0, dy + dh, [(0, "#02030f"), (1, "#0d1446")]))
    s.nebula(31, dx + dw * 0.55, dy + dh * 0.4, dw * 0.8, dh * 0.6, ["#2a3a8c", "#3a2780", "#1b5a78"], blobs=6,
             strength=0.35)
    s.stars(32, 160, dx + 10, dy + 10, dx + dw - 10, dy + dh - 10)
    s.glow(dx + dw * 0.5, dy + dh + 520, 760, "#4f7bff", 0.25)
    s.circle(dx + dw * 0.5, dy + dh + 640, 700, fill=s.linear(0, dy + dh - 80, 0, dy + dh, [(0, "#3c5bd0"), (1, "#14205a")]))
    s.circle(dx + dw * 0.5, dy + dh + 640, 700, fill="none", stroke="#9fc3ff", stroke_width=6, opacity=0.5)
    # the door's shutter teeth and frame
    for x in range(dx + 30, dx + dw - 20, 80):
        s.rect(x, dy - 18, 40, 12, fill="#1a2250")
    s.rect(dx - 18, dy + dh + 6, dw + 36, 14, fill="#232b5e", stroke=INK, stroke_width=2)
    # wall panels beside the door
    for x0, x1 in ((0, dx - 30), (dx + dw + 30, W)):
        for y in range(0, 700, 140):
            s.rect(x0 + 10, y + 10, x1 - x0 - 20, 120, rx=10, fill="#121946", stroke="#222b60", stroke_width=2)
            s.rect(x0 + 20, y + 20, x1 - x0 - 40, 6, fill=WHITE, opacity=0.04)
    # gantry beams across the ceiling and their lamps
    for y, h in ((0, 26), (60, 16)):
        s.rect(0, y, W, h, fill=s.linear(0, y, 0, y + h, [(0, "#2b356e"), (1, "#151b48")]), stroke=INK, stroke_width=2)
    for x in range(120, W, 240):
        s.glow(x, 86, 70, AMBER["light"], 0.35)
        s.rect(x - 30, 76, 60, 12, rx=6, fill=AMBER["pale"])
    # the floor
    s.path("M0 700 H%d V%d H0 Z" % (W, H), fill=s.linear(0, 700, 0, H, [(0, "#1a2152"), (1, "#070a22")]))
    s.path("M0 700 H%d" % W, stroke="#5d6fbf", stroke_width=3, opacity=0.6)
    for i in range(-8, 18):
        x = 650 + i * 140
        s.line(650 + i * 40, 700, x, H, stroke="#27306a", stroke_width=2, opacity=0.7)
    for y in (760, 840, 950):
        s.line(0, y, W, y, stroke="#222a5c", stroke_width=2, opacity=0.7)
    # the landing deck under the ship: an amber-lit ellipse with warning stripes
    cx, cy = 640, 830
    s.glow(cx, cy, 520, AMBER["main"], 0.18, ry=120)
    s.ellipse(cx, cy + 12, 470, 92, fill="#05071a", opacity=0.8)
    s.ellipse(cx, cy, 470, 92, fill=s.linear(0, cy - 92, 0, cy + 92, [(0, "#2c3572"), (1, "#121846")]), stroke=INK,
              stroke_width=4)
    s.ellipse(cx, cy, 430, 76, fill="none", stroke=AMBER["main"], stroke_width=5, opacity=0.8)
    s.ellipse(cx, cy, 330, 56, fill="none", stroke=AMBER["deep"], stroke_width=3, opacity=0.7)
    for k in range(16):
        a = math.radians(k * 22.5)
        x, y = cx + 450 * math.cos(a), cy + 84 * math.sin(a)
        s.circle(x, y, 6, fill=AMBER["pale"] if k % 2 else HIVE["light"], opacity=0.9)
    # a console glow behind the parameter column (right third)
    s.glow(1520, 560, 520, LINE_BLUE, 0.12, ry=460)
    s.rect(0, 0, W, H, fill=s.radial(960, 540, 1150, [(0, "#000000", 0), (0.72, "#000000", 0), (1, "#000000", 0.5)]))
    return s


def row_back(full):
    """A parameter row's plate, 560 x 96: amber rim while an upgrade remains, a green
    rim with a small check when the parameter is fully upgraded. Slice 36 on every side."""
    s = Svg(560, 96)
    rim = GOOD if full else AMBER["main"]
    top, bottom = ("#173a3a", "#0b1f2a") if full else ("#1d2660", "#0d1238")
    glass_panel(s, 0, 0, 560, 96, 22, rim=rim, ticks=rim, tick_len=14, top=top, bottom=bottom)
    # a lit strip on the left edge, where the icon sits
    s.path(rrect(10, 12, 8, 72, 4), fill=rim, opacity=0.85)
    if full:
        s.path("M520 40 L530 52 L548 30", fill="none", stroke=GOOD, stroke_width=6, stroke_linecap="round",
               stroke_linejoin="round", opacity=0.9)
    return s


def upgrade_mark(ready):
    """The upgrade state of a row, 128 x 128: a green arrow up on a glowing disc when an
    upgrade is affordable now; a dim steel arrow when not."""
    s = Svg(128, 128)
    if ready:
        s.glow(64, 64, 62, GOOD, 0.55)
        s.circle(64, 64, 50, fill=s.linear(0, 14, 0, 114, [(0, "#3fe08a"), (1, GOOD_DARK)]), stroke=INK, stroke_width=5)
        arrow_fill = WHITE
    else:
        s.circle(64, 64, 50, fill=s.linear(0, 14, 0, 114, [(0, STEEL["dark"]), (1, STEEL["black"])]), stroke=INK,
                 stroke_width=5)
        arrow_fill = STEEL["mid"]
    s.path("M64 30 L94 62 H76 V96 H52 V62 H34 Z", fill=arrow_fill, stroke=INK, stroke_width=4, stroke_linejoin="round")
    shine(s, rrect(34, 20, 60, 22, 11), 0.25 if ready else 0.12)
    return s


def speed():
    """Ship speed (the engine's cruise rating): a gauge dial with the needle high, violet
    like fuel."""
    s = Svg(128, 128)
    s.circle(64, 70, 52, fill=s.linear(0, 18, 0, 122, [(0, "#b58bff"), (1, "#4b2aa0")]), stroke=INK, stroke_width=5)
    s.circle(64, 70, 40, fill="#1b1246", stroke=INK, stroke_width=3)
    for k in range(7):
        a = math.radians(200 + k * 23.3)
        x1, y1 = 64 + 34 * math.cos(a), 70 + 34 * math.sin(a)
        x2, y2 = 64 + 26 * math.cos(a), 70 + 26 * math.sin(a)
        s.line(x1, y1, x2, y2, stroke=AMBER["light"] if k >= 5 else "#d9c8ff", stroke_width=4, stroke_linecap="round")
    a = math.radians(305)
    s.line(64, 70, 64 + 30 * math.cos(a), 70 + 30 * math.sin(a), stroke=AMBER["main"], stroke_width=6,
           stroke_linecap="round")
    s.circle(64, 70, 7, fill=AMBER["pale"], stroke=INK, stroke_width=3)
    shine(s, rrect(30, 22, 68, 20, 10), 0.3)
    return s


def build(add):
    add("hangar/hangar_bg.svg", hangar_bg(), "hangar bay: open door on space at the back, the lit landing deck under the ship (centre 640, 830), console glow behind the parameter column on the right")
    add("hangar/row_back_open.svg", row_back(False), "parameter row plate 560 x 96 while an upgrade remains (amber rim); slice 36 on every side")
    add("hangar/row_back_full.svg", row_back(True), "parameter row plate when fully upgraded (green rim, check at the right); slice 36")
    add("hangar/upgrade_ready.svg", upgrade_mark(True), "row mark: an upgrade can be bought now (green arrow up)")
    add("hangar/upgrade_not.svg", upgrade_mark(False), "row mark: no upgrade can be bought now (dim steel arrow)")
    add("hangar/speed.svg", speed(), "ship speed (cruise rating of the engine): violet gauge dial")
