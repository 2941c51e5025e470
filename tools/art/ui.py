"""Interface pieces: panels, buttons, toggles, bars, rings, dialog frames,
the cabin interior, the main menu background and the wordmark."""

import math

from svglib import (Svg, AMBER, HIVE, SPACE, STEEL, ALARM, ALARM_DARK, GOOD, INK, WHITE, f, mix, lighten, darken,
                    rounded_poly, path_poly, regular, polar, star_points)
import scenery

# Cabin layout in 1920 x 1080 units: (x, y, w, h). The manifest lists them.
CABIN_WINDOW = (460, 24, 1000, 600)          # where cabin_window.svg goes
CABIN_OPENING = (512, 72, 896, 504)          # the glass opening inside it (16:9)
CABIN_ZONES = [
    ("air", (40, 40, 390, 310)),
    ("food", (40, 385, 390, 310)),
    ("fuel", (40, 730, 390, 310)),
    ("energy", (1490, 40, 390, 310)),
    ("health", (1490, 385, 390, 310)),
    ("strength", (1490, 730, 390, 310)),
    ("info", (460, 650, 600, 180)),
    ("drones", (1080, 650, 380, 180)),
    ("powerups", (460, 850, 600, 190)),
    ("endturn", (1080, 850, 380, 190)),
]
PENALTY_SPOT = (528, 88, 112, 112)           # the sector's penalty sign, over the window

GLASS_TOP = "#18214f"
GLASS_BOTTOM = "#0b1030"
LINE_BLUE = "#6f86d8"


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z" % (
        f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r), f(x + w - r), f(y + h),
        f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r), f(x + r), f(y)))


def corner_ticks(s, x, y, w, h, length, inset, color, width=4, op=1.0):
    d = ""
    for cx, cy, dx, dy in ((x + inset, y + inset, 1, 1), (x + w - inset, y + inset, -1, 1),
                           (x + inset, y + h - inset, 1, -1), (x + w - inset, y + h - inset, -1, -1)):
        d += "M%s %s L%s %s L%s %s " % (f(cx), f(cy + dy * length), f(cx), f(cy), f(cx + dx * length), f(cy))
    s.path(d.strip(), fill="none", stroke=color, stroke_width=width, stroke_linecap="round", stroke_linejoin="round",
           opacity=op)


# ---------------------------------------------------------------- panels

def glass_panel(s, x, y, w, h, r, rim=LINE_BLUE, ticks=AMBER["main"], tick_len=22, top=GLASS_TOP, bottom=GLASS_BOTTOM,
                alpha=1.0):
    s.path(rrect(x + 2, y + 2, w - 4, h - 4, r), fill=s.linear(0, y, 0, y + h, [(0, top, alpha), (1, bottom, alpha)]),
           stroke=INK, stroke_width=4)
    s.path(rrect(x + 7, y + 7, w - 14, h - 14, max(2, r - 5)), fill="none", stroke=rim, stroke_width=2, opacity=0.55)
    s.path(rrect(x + 9, y + 9, w - 18, min(h * 0.4, 60), max(2, r - 7)), fill=WHITE, opacity=0.04)
    if ticks:
        corner_ticks(s, x, y, w, h, tick_len, 12, ticks, 4)


def panel(w, h, r, tick_len):
    s = Svg(w, h)
    glass_panel(s, 0, 0, w, h, r, tick_len=tick_len)
    return s


def panel_header():
    s = Svg(400, 64)
    s.path(rrect(2, 2, 396, 60, 14), fill=s.linear(0, 0, 0, 64, [(0, "#2a2f6a"), (1, "#151a45")]), stroke=INK, stroke_width=4)
    s.path("M16 54 H384", stroke=AMBER["main"], stroke_width=4, stroke_linecap="round")
    s.path("M10 10 H390", stroke=WHITE, stroke_width=2, opacity=0.18, stroke_linecap="round")
    for x, d in ((22, 1), (378, -1)):
        s.polyline([(x, 22), (x + d * 10, 32), (x, 42)], fill="none", stroke=AMBER["light"], stroke_width=4,
                   stroke_linecap="round", stroke_linejoin="round")
    return s


# ---------------------------------------------------------------- buttons

def button(state):
    s = Svg(320, 96)
    if state == "normal":
        s.path(rrect(2, 8, 316, 86, 22), fill=AMBER["deep"], stroke=INK, stroke_width=4)
        s.path(rrect(2, 2, 316, 84, 22), fill=s.linear(0, 2, 0, 86, [(0, "#ffe09a"), (0.5, AMBER["main"]), (1, "#f08a10")]),
               stroke=INK, stroke_width=4)
        s.path(rrect(12, 9, 296, 26, 12), fill=WHITE, opacity=0.3)
        s.path(rrect(8, 8, 304, 72, 17), fill="none", stroke=AMBER["pale"], stroke_width=2, opacity=0.6)
    elif state == "pressed":
        s.path(rrect(2, 8, 316, 86, 22), fill=s.linear(0, 8, 0, 94, [(0, "#c46a00"), (0.5, "#e88a10"), (1, AMBER["light"])]),
               stroke=INK, stroke_width=4)
        s.path(rrect(8, 14, 304, 22, 12), fill=AMBER["dark"], opacity=0.35)
        s.path(rrect(8, 14, 304, 74, 17), fill="none", stroke=AMBER["pale"], stroke_width=2, opacity=0.4)
    else:
        s.path(rrect(2, 8, 316, 86, 22), fill="#3c4258", stroke=INK, stroke_width=4)
        s.path(rrect(2, 2, 316, 84, 22), fill=s.linear(0, 2, 0, 86, [(0, "#a9afc2"), (1, "#787f96")]), stroke=INK,
               stroke_width=4)
        s.path(rrect(12, 9, 296, 26, 12), fill=WHITE, opacity=0.15)
    return s


def button_round():
    s = Svg(128, 128)
    s.circle(64, 68, 58, fill=AMBER["deep"], stroke=INK, stroke_width=4)
    s.circle(64, 62, 58, fill=s.linear(0, 4, 0, 120, [(0, "#ffe09a"), (0.5, AMBER["main"]), (1, "#f08a10")]), stroke=INK,
             stroke_width=4)
    s.ellipse(64, 32, 38, 18, fill=WHITE, opacity=0.3)
    s.circle(64, 62, 50, fill="none", stroke=AMBER["pale"], stroke_width=2, opacity=0.6)
    return s


def toggle(on):
    s = Svg(160, 80)
    if on:
        s.path(rrect(2, 6, 156, 68, 34), fill=s.linear(0, 6, 0, 74, [(0, AMBER["deep"]), (1, AMBER["main"])]), stroke=INK,
               stroke_width=4)
        s.path(rrect(10, 14, 100, 10, 5), fill=WHITE, opacity=0.2)
        s.glow(118, 40, 44, AMBER["light"], 0.5)
        s.circle(118, 40, 28, fill=s.linear(0, 12, 0, 68, [(0, WHITE), (1, AMBER["pale"])]), stroke=INK, stroke_width=4)
        s.circle(118, 40, 10, fill=AMBER["main"], stroke=AMBER["deep"], stroke_width=2)
    else:
        s.path(rrect(2, 6, 156, 68, 34), fill=s.linear(0, 6, 0, 74, [(0, "#070a1f"), (1, "#1b2250")]), stroke=INK,
               stroke_width=4)
        s.path(rrect(8, 12, 144, 56, 28), fill="none", stroke=LINE_BLUE, stroke_width=2, opacity=0.5)
        s.circle(42, 40, 28, fill=s.linear(0, 12, 0, 68, [(0, "#a9b4d0"), (1, "#5a6482")]), stroke=INK, stroke_width=4)
        s.circle(42, 40, 10, fill="#3a4262")
    return s


def arrow(direction):
    s = Svg(128, 128)
    s.circle(64, 68, 56, fill=AMBER["deep"], stroke=INK, stroke_width=4)
    s.circle(64, 62, 56, fill=s.linear(0, 6, 0, 118, [(0, "#ffe09a"), (0.5, AMBER["main"]), (1, "#f08a10")]), stroke=INK,
             stroke_width=4)
    s.ellipse(64, 34, 36, 16, fill=WHITE, opacity=0.3)
    d = 1 if direction == "right" else -1
    pts_ = [(64 - d * 14, 34), (64 + d * 16, 62), (64 - d * 14, 90)]
    s.polyline(pts_, fill="none", stroke=AMBER["dark"], stroke_width=16, stroke_linecap="round", stroke_linejoin="round")
    return s


def close():
    s = Svg(96, 96)
    s.circle(48, 48, 42, fill=s.linear(0, 6, 0, 90, [(0, "#2a3170"), (1, "#11163d")]), stroke=INK, stroke_width=4)
    s.circle(48, 48, 36, fill="none", stroke=AMBER["main"], stroke_width=4)
    s.path("M34 34 L62 62 M62 34 L34 62", stroke=AMBER["pale"], stroke_width=9, stroke_linecap="round")
    return s


def badge():
    s = Svg(64, 64)
    s.glow(32, 32, 32, ALARM, 0.5)
    s.circle(32, 32, 24, fill=s.linear(0, 8, 0, 56, [(0, "#ff7a86"), (1, "#d0142e")]), stroke=WHITE, stroke_width=4)
    s.circle(32, 32, 28, fill="none", stroke=INK, stroke_width=3)
    s.ellipse(32, 20, 14, 6, fill=WHITE, opacity=0.35)
    return s


# ---------------------------------------------------------------- bars and rings

BAR_W, BAR_H = 400, 40


def bar_frame():
    s = Svg(BAR_W, BAR_H)
    s.path(rrect(2, 2, BAR_W - 4, BAR_H - 4, 12), fill="#050818", stroke=INK, stroke_width=4)
    s.path(rrect(3, 3, BAR_W - 6, BAR_H - 6, 11), fill="none", stroke=LINE_BLUE, stroke_width=2, opacity=0.8)
    for i in range(1, 10):
        x = 6 + (BAR_W - 12) * i / 10.0
        s.line(x, 8, x, BAR_H - 8, stroke=LINE_BLUE, stroke_width=1.5, opacity=0.25)
    return s


def bar_fill(alarm=False):
    s = Svg(BAR_W, BAR_H)
    if alarm:
        stops = [(0, "#ffb0b8"), (0.45, "#ff4658"), (1, "#a50e26")]
    else:
        stops = [(0, "#fff0c4"), (0.45, AMBER["main"]), (1, "#c46a00")]
    s.path(rrect(7, 7, BAR_W - 14, BAR_H - 14, 6), fill=s.linear(0, 7, 0, BAR_H - 7, stops))
    s.path(rrect(11, 9, BAR_W - 22, 7, 3.5), fill=WHITE, opacity=0.35)
    return s


RING = 256


def ring_frame():
    s = Svg(RING, RING)
    c = RING / 2
    s.circle(c, c, 112, fill="none", stroke=INK, stroke_width=34)
    s.circle(c, c, 112, fill="none", stroke="#050818", stroke_width=26)
    s.circle(c, c, 125, fill="none", stroke=LINE_BLUE, stroke_width=2, opacity=0.7)
    s.circle(c, c, 99, fill="none", stroke=LINE_BLUE, stroke_width=2, opacity=0.7)
    for i in range(24):
        a = -90 + i * 15
        x1, y1 = polar(c, c, 104, a)
        x2, y2 = polar(c, c, 120, a)
        s.line(x1, y1, x2, y2, stroke=LINE_BLUE, stroke_width=1.5, opacity=0.25)
    return s


def ring_fill():
    s = Svg(RING, RING)
    c = RING / 2
    s.circle(c, c, 112, fill="none", stroke=s.linear(0, 0, 0, RING, [(0, AMBER["pale"]), (0.5, AMBER["main"]), (1, "#c46a00")]),
             stroke_width=20)
    s.circle(c, c, 117, fill="none", stroke=WHITE, stroke_width=3, opacity=0.35)
    return s


# ---------------------------------------------------------------- dialogs and small pieces

def dialog_frame(w, h):
    s = Svg(w, h)
    s.path(rrect(2, 2, w - 4, h - 4, 36), fill=s.linear(0, 0, 0, h, [(0, "#1b2460", 1.0), (1, "#090d2a", 1.0)]),
           stroke=INK, stroke_width=4)
    s.path(rrect(10, 10, w - 20, h - 20, 28), fill="none", stroke=AMBER["main"], stroke_width=3)
    s.path(rrect(18, 18, w - 36, h - 36, 22), fill="none", stroke=LINE_BLUE, stroke_width=2, opacity=0.45)
    # top notch strip and corner brackets
    s.path("M%s 10 L%s 26 L%s 26 L%s 10 Z" % (f(w * 0.3), f(w * 0.3 + 16), f(w * 0.7 - 16), f(w * 0.7)), fill=AMBER["main"],
           stroke=INK, stroke_width=2, stroke_linejoin="round")
    s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(w * 0.36), f(h - 10), f(w * 0.36 + 12), f(h - 20), f(w * 0.64 - 12),
                                             f(h - 20), f(w * 0.64), f(h - 10)),
           fill=AMBER["deep"], stroke=INK, stroke_width=2, stroke_linejoin="round")
    corner_ticks(s, 0, 0, w, h, 44, 28, AMBER["light"], 5)
    s.path(rrect(22, 22, w - 44, 70, 18), fill=WHITE, opacity=0.035)
    return s


def overlay():
    s = Svg(64, 64)
    s.rect(0, 0, 64, 64, fill="#03051a")
    return s


def separator():
    s = Svg(800, 16)
    s.rect(0, 7, 800, 2, fill=s.linear(0, 0, 800, 0, [(0, LINE_BLUE, 0), (0.5, AMBER["light"], 1), (1, LINE_BLUE, 0)]))
    s.path(path_poly([(400, 1), (407, 8), (400, 15), (393, 8)]), fill=AMBER["main"], stroke=INK, stroke_width=1.5)
    for x in (370, 430):
        s.circle(x, 8, 2.5, fill=AMBER["light"])
    return s


def penalty_sign_frame():
    s = Svg(160, 160)
    hexd = rounded_poly(regular(80, 80, 78, 6, rot=-90), 14)
    s.path(hexd, fill=s.linear(0, 0, 0, 160, [(0, "#2a3170"), (1, "#0a0e2c")]), stroke=INK, stroke_width=4)
    s.path(rounded_poly(regular(80, 80, 70, 6, rot=-90), 12), fill="#050818", stroke=STEEL["mid"], stroke_width=3)
    for a in (-90, -30, 30, 90, 150, 210):
        x, y = polar(80, 80, 74, a)
        s.circle(x, y, 3, fill=AMBER["light"], stroke=INK, stroke_width=1.5)
    return s


# ---------------------------------------------------------------- the cabin

def cabin_window():
    x0, y0, w, h = 0, 0, CABIN_WINDOW[2], CABIN_WINDOW[3]
    ox, oy, ow, oh = (CABIN_OPENING[0] - CABIN_WINDOW[0], CABIN_OPENING[1] - CABIN_WINDOW[1], CABIN_OPENING[2],
                      CABIN_OPENING[3])
    s = Svg(w, h)
    # frame: outer rounded rectangle with the opening cut out
    frame = rrect(2, 2, w - 4, h - 4, 44) + " " + rrect(ox, oy, ow, oh, 26)
    s.path(frame, fill=s.linear(0, 0, 0, h, [(0, "#4d577a"), (0.12, "#2b3356"), (0.85, "#1a2040"), (1, "#0f1430")]),
           fill_rule="evenodd", stroke=INK, stroke_width=4)
    s.path(rrect(14, 12, w - 28, h - 24, 36) + " " + rrect(ox - 12, oy - 12, ow + 24, oh + 24, 32), fill=WHITE,
           fill_rule="evenodd", opacity=0.05)
    s.path(rrect(14, 12, w - 28, h - 24, 36), fill="none", stroke="#8d9acb", stroke_width=2, opacity=0.45)
    # inner rim and the glass edge shadow
    s.path(rrect(ox - 6, oy - 6, ow + 12, oh + 12, 30), fill="none", stroke=STEEL["mid"], stroke_width=5)
    s.path(rrect(ox - 6, oy - 6, ow + 12, oh + 12, 30), fill="none", stroke=INK, stroke_width=2)
    s.path(rrect(ox + 8, oy + 8, ow - 16, oh - 16, 20), fill="none", stroke="#000010", stroke_width=18, opacity=0.35)
    # glass glints
    s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(ox + ow * 0.62), f(oy + 6), f(ox + ow * 0.7), f(oy + 6), f(ox + ow * 0.5),
                                             f(oy + oh - 6), f(ox + ow * 0.42), f(oy + oh - 6)), fill=WHITE, opacity=0.035)
    s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(ox + ow * 0.74), f(oy + 6), f(ox + ow * 0.76), f(oy + 6), f(ox + ow * 0.56),
                                             f(oy + oh - 6), f(ox + ow * 0.54), f(oy + oh - 6)), fill=WHITE, opacity=0.05)
    # bolts
    for bx in (ox + 40, ox + ow * 0.5, ox + ow - 40):
        for by in (oy - 26, oy + oh + 26):
            s.circle(bx, by, 7, fill=STEEL["dark"], stroke=INK, stroke_width=2)
            s.circle(bx - 2, by - 2, 2.5, fill=STEEL["pale"], opacity=0.7)
    for by in (oy + oh * 0.25, oy + oh * 0.75):
        for bx in (ox - 26, ox + ow + 26):
            s.circle(bx, by, 7, fill=STEEL["dark"], stroke=INK, stroke_width=2)
            s.circle(bx - 2, by - 2, 2.5, fill=STEEL["pale"], opacity=0.7)
    # amber status strips
    for sx in (ox + ow * 0.5 - 150, ox + ow * 0.5 + 30):
        s.rect(sx, oy + oh + 18, 120, 10, rx=5, fill=AMBER["main"], stroke=INK, stroke_width=2)
    s.rect(ox + ow * 0.5 - 16, oy - 34, 32, 14, rx=4, fill=AMBER["light"], stroke=INK, stroke_width=2)
    return s


def cabin_wall():
    """The hull around the cabin on screens taller than 16:9: stretched over the whole
    screen behind cabin_bg, so it is made of what survives a vertical stretch: the
    gradient and the vertical ribs."""
    W, H = 1920, 1080
    s = Svg(W, H)
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#10163c"), (0.5, "#0c1134"), (1, "#070a22")]))
    for x in (20, 450, 1470, 1900):
        s.rect(x - 10, 0, 20, H, fill=s.linear(x - 10, 0, x + 10, 0, [(0, "#242c5c"), (0.5, "#39437a"), (1, "#1a2048")]))
        s.rect(x - 10, 0, 20, H, fill="none", stroke=INK, stroke_width=3)
    return s


def cabin_bg():
    W, H = 1920, 1080
    s = Svg(W, H)
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#141a44"), (0.5, "#0c1134"), (1, "#060920")]))
    # hull ribs behind the consoles
    for x in (20, 450, 1470, 1900):
        s.rect(x - 10, 0, 20, H, fill=s.linear(x - 10, 0, x + 10, 0, [(0, "#242c5c"), (0.5, "#39437a"), (1, "#1a2048")]))
        s.rect(x - 10, 0, 20, H, fill="none", stroke=INK, stroke_width=3)
    for y in (18, 362, 707, 1060):
        for xa, xb in ((0, 450), (1470, 1920)):
            s.rect(xa, y - 6, xb - xa, 12, fill="#222a58", stroke=INK, stroke_width=2)
    # conduits along the top and the desk
    for y, col in ((636, "#2a346c"), (644, "#3b2a78")):
        s.rect(450, y, 1020, 6, fill=col)
    s.path("M450 640 L1470 640 L1500 1080 L420 1080 Z", fill=s.linear(0, 640, 0, 1080, [(0, "#161d4a"), (1, "#080b24")]))
    s.path("M450 640 L1470 640", stroke="#5d6fbf", stroke_width=3, opacity=0.6)
    # the window recess
    wx, wy, ww, wh = CABIN_WINDOW
    s.path(rrect(wx - 10, wy - 8, ww + 20, wh + 16, 50), fill="#04061a", stroke="#2a3468", stroke_width=3)
    # recesses behind the widget zones
    for name, (x, y, w, h) in CABIN_ZONES:
        s.path(rrect(x - 8, y - 8, w + 16, h + 16, 26), fill="#070a22", stroke="#2d3770", stroke_width=3)
        s.path(rrect(x - 8, y - 8, w + 16, h + 16, 26), fill="none", stroke=INK, stroke_width=1.5)
        corner_ticks(s, x - 8, y - 8, w + 16, h + 16, 18, 4, AMBER["deep"], 3, 0.8)
    # small vents and lights on the ribs
    for x in (450, 1470):
        for y in (200, 540, 880):
            for i in range(4):
                s.rect(x - 6, y + i * 12, 12, 6, rx=2, fill="#090c26")
        for y in (120, 460, 800):
            s.glow(x, y, 16, AMBER["main"], 0.6)
            s.circle(x, y, 4, fill=AMBER["pale"])
    for x in (20, 1900):
        for y in (300, 640, 980):
            s.glow(x, y, 12, LINE_BLUE, 0.5)
            s.circle(x, y, 3, fill="#cfe0ff")
    return s


# ---------------------------------------------------------------- main menu and wordmark

def home_world(s, cx, cy, r):
    """The home world seen by night, cities burning along the lit horizon."""
    s.planet(cx, cy, r, "#34457f", "#070a22", lit_from=(0.1, -1.0), atmosphere="#ff9f4a")
    rnd = __import__("random").Random(21)
    for _ in range(12):
        ang = rnd.uniform(-20, 58)
        depth = rnd.uniform(0.02, 0.16) * r
        px = cx + (r - depth) * math.sin(math.radians(ang))
        py = cy - (r - depth) * math.cos(math.radians(ang))
        sz = rnd.uniform(22, 46) * (1 - depth / r)
        s.g(transform="rotate(%s %s %s)" % (f(ang), f(px), f(py)))
        s.glow(px, py, sz * 3.2, "#ff4a14", 0.45, ry=sz * 1.1)
        s.glow(px, py, sz * 1.2, "#ffc35a", 0.75, ry=sz * 0.35)
        s.ellipse(px + sz * 0.8, py - sz * 1.3, sz * 1.6, sz * 0.5, fill="#140b18", opacity=0.4)
        s.end()
    s.circle(cx, cy, r + 6, fill="none", stroke="#ff8a3c", stroke_width=10, opacity=0.35)


def menu_bg():
    W, H = 1920, 1080
    s = Svg(W, H)
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#04061a"), (0.55, "#0d1240"), (1, "#1c1048")]))
    s.nebula(11, 700, 380, 1100, 520, ["#3a2780", "#2a3a8c", "#5b3aa6"], blobs=8, strength=0.45)
    s.nebula(12, 1350, 300, 500, 300, [HIVE["deep"], "#0b4a5a"], blobs=4, strength=0.45)
    s.stars(13, 420, 0, 0, W, H * 0.8)
    # the Hive coming out of the dark, upper right (inside the 4:3 crop)
    s.glow(1440, 400, 280, HIVE["main"], 0.22)
    scenery.hive_swarm(s, 14, 1220, 230, 440, 360, 26, scale=1.1)
    scenery.hive_ship(s, 1450, 420, 2.4, 200)
    scenery.hive_swarm(s, 15, 1040, 560, 240, 180, 7, scale=0.8, rot=215)
    # the home world burning, lower left of centre
    s.glow(640, 1240, 800, "#ff7a2b", 0.28)
    home_world(s, 640, 1260, 560)
    # the survey fleet escaping towards the upper left
    for x, y, sc in ((470, 470, 1.5), (560, 520, 1.1), (400, 545, 1.0), (610, 430, 0.9), (330, 470, 0.8)):
        scenery.tiny_ship(s, x, y, sc, 200)
    s.rect(0, 0, W, H, fill=s.radial(960, 540, 1150, [(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.55)]))
    return s


# Strokes of the wordmark letters on a 70 x 100 cell.
LETTERS = {
    "S": [[(70, 0), (14, 0), (0, 14), (0, 36), (14, 50), (56, 50), (70, 64), (70, 86), (56, 100), (0, 100)]],
    "T": [[(0, 0), (70, 0)], [(35, 0), (35, 100)]],
    "A": [[(0, 100), (0, 32), (30, 0), (40, 0), (70, 32), (70, 100)], [(0, 62), (70, 62)]],
    "R": [[(0, 100), (0, 0), (56, 0), (70, 14), (70, 40), (56, 54), (0, 54)], [(34, 54), (70, 100)]],
    "H": [[(0, 0), (0, 100)], [(70, 0), (70, 100)], [(0, 50), (70, 50)]],
    "I": [[(0, 22), (0, 100)]],
    "V": [[(0, 0), (35, 100), (70, 0)]],
    "E": [[(70, 0), (0, 0), (0, 100), (70, 100)], [(0, 50), (52, 50)]],
}


def title():
    W, H = 1200, 300
    s = Svg(W, H)
    word = "STARHIVE"
    widths = {"I": 0}
    sc = 1.6
    gap = 34
    total = sum((widths.get(ch, 70)) * sc for ch in word) + gap * (len(word) - 1)
    x = (W - total) / 2
    y = 70
    amber = s.linear(0, y, 0, y + 100 * sc, [(0, AMBER["pale"]), (0.5, AMBER["main"]), (1, "#d06a00")])
    teal = s.linear(0, y, 0, y + 100 * sc, [(0, HIVE["pale"]), (0.5, HIVE["main"]), (1, HIVE["deep"])])
    s.glow(W * 0.32, y + 80, 380, AMBER["main"], 0.18, ry=120)
    s.glow(W * 0.72, y + 80, 340, HIVE["main"], 0.18, ry=120)
    layers = []
    for i, ch in enumerate(word):
        strokes = [[(x + px * sc, y + py * sc) for px, py in st] for st in LETTERS[ch]]
        layers.append((strokes, amber if i < 4 else teal, i >= 4, ch))
        x += widths.get(ch, 70) * sc + gap
    for width, key in ((44, "ink"), (28, "fill"), (6, "shine")):
        for strokes, grad, hive, ch in layers:
            for st in strokes:
                if key == "ink":
                    s.polyline(st, fill="none", stroke=INK, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")
                elif key == "fill":
                    s.polyline(st, fill="none", stroke=grad, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")
                else:
                    s.polyline([(px - 3, py - 4) for px, py in st], fill="none", stroke=WHITE, stroke_width=width,
                               stroke_linecap="round", stroke_linejoin="round", opacity=0.35)
    # the dot of the I is a hive cell; a spark over the A
    ix = None
    xx = (W - total) / 2
    for ch in word:
        if ch == "I":
            ix = xx
        xx += widths.get(ch, 70) * sc + gap
    hexd = rounded_poly(regular(ix, y + 6, 17, 6, rot=0), 3)
    s.glow(ix, y + 6, 46, HIVE["light"], 0.6)
    s.path(hexd, fill=HIVE["light"], stroke=INK, stroke_width=6)
    ax = (W - total) / 2 + 2 * (70 * sc + gap) + 35 * sc
    s.path(path_poly(star_points(ax, y - 22, 22, 5, 4)), fill=WHITE, opacity=0.9)
    # underline: amber to teal
    s.path("M%s %s L%s %s" % (f((W - total) / 2), f(y + 100 * sc + 34), f((W + total) / 2), f(y + 100 * sc + 34)),
           stroke=s.linear((W - total) / 2, 0, (W + total) / 2, 0, [(0, AMBER["main"], 0), (0.3, AMBER["main"], 1),
                                                                    (0.7, HIVE["main"], 1), (1, HIVE["main"], 0)]),
           stroke_width=5, stroke_linecap="round")
    return s


# ---------------------------------------------------------------- registry

def build(add):
    add("ui/cabin_bg.svg", cabin_bg(), "cabin interior behind everything: window recess and the widget zones (see below)")
    add("ui/cabin_wall.svg", cabin_wall(), "hull behind the cabin, stretched over screens taller than 16:9 (ribs stay vertical)")
    add("ui/cabin_window.svg", cabin_window(), "window frame over the expedition view; transparent 16:9 opening (52, 48, 896, 504)")
    add("ui/panel.svg", panel(400, 300, 28, 26), "dark glass panel with amber corner ticks; slice 40 on every side")
    add("ui/panel_small.svg", panel(200, 120, 18, 14), "small glass panel (counts, tips); slice 28 on every side")
    add("ui/panel_header.svg", panel_header(), "panel title strip, light text on indigo with an amber underline; slice L/R 40, T/B 30")
    add("ui/button.svg", button("normal"), "amber button for dark brown labels; slice L/R 40, T 30, B 36")
    add("ui/button_pressed.svg", button("pressed"), "the same button held down; same slices")
    add("ui/button_disabled.svg", button("disabled"), "the same button greyed for dark grey labels; same slices")
    add("ui/button_round.svg", button_round(), "round amber button for an icon (repair, power-ups, page)")
    add("ui/toggle_on.svg", toggle(True), "switch on: amber track, knob right (expenses levels, settings)")
    add("ui/toggle_off.svg", toggle(False), "switch off: dark track, knob left")
    add("ui/bar_frame.svg", bar_frame(), "horizontal bar track; slice L/R 16, T/B 16")
    add("ui/bar_fill.svg", bar_fill(False), "amber bar content, same rectangle as the frame, drawn with a horizontal fill amount")
    add("ui/bar_fill_alarm.svg", bar_fill(True), "red bar content for a quantity in alarm")
    add("ui/ring_frame.svg", ring_frame(), "round gauge track (ring of radius 112 in 256)")
    add("ui/ring_fill.svg", ring_fill(), "amber ring for the round gauge, drawn with a radial fill amount")
    add("ui/badge.svg", badge(), "red notification badge behind a small count")
    add("ui/dialog_frame.svg", dialog_frame(1200, 720), "dialog frame 1200 x 720, amber double rim; slice 72 on every side")
    add("ui/dialog_frame_wide.svg", dialog_frame(1600, 720), "wide dialog frame 1600 x 720 (event picture beside the text); slice 72")
    add("ui/overlay.svg", overlay(), "flat dark rectangle for dimming behind dialogs (opacity set by the dialog)")
    add("ui/menu_bg.svg", menu_bg(), "main menu: the home world burning below, the Hive at upper right, the fleet escaping; keep-out for the title at the top centre; reads in a 4:3 centre crop")
    add("ui/title.svg", title(), "STARHIVE wordmark (STAR amber, HIVE teal), 1200 x 300")
    add("ui/arrow_left.svg", arrow("left"), "round amber page button, chevron left")
    add("ui/arrow_right.svg", arrow("right"), "round amber page button, chevron right")
    add("ui/close.svg", close(), "close button: amber cross on a dark disc")
    add("ui/penalty_sign_frame.svg", penalty_sign_frame(), "hex holder for the penalty sign (160; the sign sits inside at 128)")
    add("ui/separator.svg", separator(), "thin horizontal rule with an amber centre diamond; stretch horizontally")
