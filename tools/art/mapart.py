"""Galaxy map: flat-topped honeycomb cells, difficulty stars, story mark,
the five galaxy backgrounds and the five expedition views."""

import math
import random

from svglib import (Svg, AMBER, HIVE, SPACE, STEEL, ALARM, GOOD, INK, WHITE, f, mix, lighten, darken, rounded_poly,
                    path_poly, regular, polar, star_points, hex_flat)
import scenery

CW, CH = 400, 350          # cell picture size
CR = 190                   # hexagon radius (flat top: 380 wide, 329 tall)


def hexd(r, rr=14):
    return rounded_poly(hex_flat(CW / 2, CH / 2, r), rr)


def cell(kind):
    s = Svg(CW, CH)
    cx, cy = CW / 2, CH / 2
    if kind == "progress":
        # Opaque inside: the drawer copies the cell's inner rectangle instead of blending it.
        s.path(hexd(CR), fill=s.linear(0, 0, 0, CH, [(0, "#222c6e"), (1, "#0b1034")]), stroke=INK, stroke_width=6)
        s.path(hexd(CR - 6), fill="none", stroke=AMBER["main"], stroke_width=8)
        s.path(hexd(CR - 20, 10), fill="none", stroke=AMBER["light"], stroke_width=2, opacity=0.45)
        s.path(hexd(CR - 24, 10), fill=s.linear(0, 0, 0, CH, [(0, WHITE, 0.07), (0.45, WHITE, 0)]))
    elif kind == "passed":
        s.path(hexd(CR), fill=s.linear(0, 0, 0, CH, [(0, "#134a46"), (1, "#07182a")]), stroke=INK, stroke_width=6)
        s.path(hexd(CR - 6), fill="none", stroke=GOOD, stroke_width=8)
        s.path(hexd(CR - 20, 10), fill="none", stroke=lighten(GOOD, 0.4), stroke_width=2, opacity=0.45)
        s.path(hexd(CR - 24, 10), fill=s.linear(0, 0, 0, CH, [(0, WHITE, 0.07), (0.45, WHITE, 0)]))
        s.polyline([(cx - 70, cy + 6), (cx - 18, cy + 56), (cx + 78, cy - 50)], fill="none", stroke=GOOD, stroke_width=26,
                   stroke_linecap="round", stroke_linejoin="round", opacity=0.08)
    elif kind == "empty":
        s.path(hexd(CR), fill=s.linear(0, 0, 0, CH, [(0, "#1a2260", 0.6), (1, "#0a0e30", 0.6)]), stroke=INK, stroke_width=6,
               opacity=0.9)
        s.path(hexd(CR - 6), fill="none", stroke=AMBER["main"], stroke_width=6, stroke_dasharray="30 16")
        s.glow(cx, cy, 90, AMBER["main"], 0.25)
        s.circle(cx, cy, 40, fill="none", stroke=AMBER["light"], stroke_width=6)
        for a in (0, 90, 180, 270):
            x1, y1 = polar(cx, cy, 54, a)
            x2, y2 = polar(cx, cy, 76, a)
            s.line(x1, y1, x2, y2, stroke=AMBER["light"], stroke_width=6, stroke_linecap="round")
        s.circle(cx, cy, 9, fill=AMBER["pale"])
    elif kind == "closed":
        s.path(hexd(CR), fill=s.linear(0, 0, 0, CH, [(0, "#151b44", 0.75), (1, "#080b24", 0.75)]), stroke=INK, stroke_width=6)
        s.path(hexd(CR - 6), fill="none", stroke="#5a6aa8", stroke_width=5)
        s.path(hexd(CR - 20, 10), fill="none", stroke="#5a6aa8", stroke_width=2, opacity=0.35)
    elif kind == "selected":
        s.path(hexd(CR + 2), fill="none", stroke=AMBER["light"], stroke_width=22, opacity=0.25)
        s.path(hexd(CR - 4), fill="none", stroke=AMBER["pale"], stroke_width=7)
        s.path(hexd(CR - 18, 10), fill="none", stroke=AMBER["main"], stroke_width=10, opacity=0.35)
        s.path(hexd(CR - 30, 10), fill=s.radial(cx, cy, CR, [(0, AMBER["main"], 0), (0.7, AMBER["main"], 0.04),
                                                             (1, AMBER["main"], 0.22)]))
    elif kind == "xsector":
        s.path(hexd(CR), fill=s.radial(cx, cy, CR, [(0, "#123d46"), (0.6, "#1a1550"), (1, "#090624")]), stroke=INK,
               stroke_width=6)
        s.path(hexd(CR - 6), fill="none", stroke=HIVE["main"], stroke_width=8)
        s.path(hexd(CR - 20, 10), fill="none", stroke="#b27cff", stroke_width=3, opacity=0.8)
        for k in range(6):
            a = k * 60
            x, y = polar(cx, cy, CR - 6, a)
            s.circle(x, y, 9, fill=HIVE["light"], stroke=INK, stroke_width=3)
        s.path(rounded_poly(hex_flat(cx, cy, 110), 12), fill="none", stroke=HIVE["main"], stroke_width=5, opacity=0.14)
        s.path("M%s %s L%s %s M%s %s L%s %s" % (f(cx - 66), f(cy - 66), f(cx + 66), f(cy + 66), f(cx + 66), f(cy - 66),
                                               f(cx - 66), f(cy + 66)),
               stroke=HIVE["light"], stroke_width=26, stroke_linecap="round", opacity=0.1)
    return s


def diff_row(lit):
    """Five difficulty stars in a row; the lit row is drawn over the unlit one with a horizontal fill."""
    s = Svg(320, 64)
    for i in range(5):
        cx = 32 + i * 64
        p = rounded_poly(star_points(cx, 35, 28, 12, 5), 3)
        if lit:
            s.path(p, fill=s.linear(0, 6, 0, 62, [(0, "#fffbe8"), (0.5, "#ffe7a0"), (1, "#f0b848")]), stroke=INK,
                   stroke_width=4, stroke_linejoin="round")
        else:
            s.path(p, fill="#0a0e2c", fill_opacity=0.7, stroke="#8a96c0", stroke_width=3.5, stroke_linejoin="round")
    return s


def quest_mark():
    s = Svg(128, 128)
    s.glow(64, 64, 62, AMBER["main"], 0.5)
    d = rounded_poly([(64, 6), (120, 64), (64, 122), (8, 64)], 12)
    s.path(d, fill=s.linear(0, 0, 0, 1, [(0, AMBER["pale"]), (0.5, AMBER["main"]), (1, "#c46a00")], units="box"),
           stroke=INK, stroke_width=6)
    s.path(rounded_poly([(64, 20), (106, 64), (64, 108), (22, 64)], 8), fill="none", stroke=WHITE, stroke_width=2.5,
           opacity=0.6)
    s.path("M64 36 L64 70", stroke=AMBER["dark"], stroke_width=13, stroke_linecap="round")
    s.circle(64, 90, 8, fill=AMBER["dark"])
    return s


# ---------------------------------------------------------------- galaxy backgrounds (1920 x 1080)

GALAXY_MOODS = {
    1: "Embers: blue-violet dark with the home sector burning orange at the lower left",
    2: "Drift: calm teal-blue nebula crossed by a dusty trade lane",
    3: "Crimson: harsh magenta and red dust clouds around a red giant",
    4: "Frost: pale ice-blue, sparse cold stars, a white dwarf",
    5: "Hive heart: darkness lit from within by a sick teal-green glow and tendrils",
}


def galaxy(n):
    W, H = 1920, 1080
    s = Svg(W, H)
    if n == 1:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#05071c"), (0.6, "#0d1240"), (1, "#1b1246")]))
        s.nebula(101, 1150, 420, 1400, 700, ["#3a2780", "#2a3a8c", "#5b3aa6"], blobs=10, strength=0.4)
        scenery.galaxy_spiral(s, 1180, 470, 620, 102, ["#8f6fe0", "#5b7cff", "#b9a6ff"], arms=2, tilt=0.42, rot=-14)
        s.glow(180, 1000, 520, "#ff6a1c", 0.35)
        s.glow(180, 1000, 220, "#ffb347", 0.35)
        s.stars(103, 520, 0, 0, W, H)
    elif n == 2:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, W, H, [(0, "#031420"), (0.5, "#07223a"), (1, "#0a1640")]))
        s.nebula(201, 960, 540, 1800, 900, ["#0e5a7a", "#1a6a8a", "#13406e", "#2a8a9a"], blobs=12, strength=0.35)
        s.g(transform="rotate(-18 960 540)")
        for k in range(5):
            s.glow(200 + k * 380, 560, 260, "#8ab8c8", 0.12, ry=60)
        s.end()
        scenery.galaxy_spiral(s, 560, 360, 380, 202, ["#6fd6ff", "#4fa8d8", "#cfe0ff"], arms=3, tilt=0.55, rot=20, stars=160)
        s.stars(203, 480, 0, 0, W, H, colors=["#ffffff", "#cff4ff", "#a8e8ff"])
    elif n == 3:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#14040f"), (0.5, "#2a0a22"), (1, "#160618")]))
        s.nebula(301, 960, 540, 1900, 1000, ["#8a1a3a", "#a0306a", "#5a1050", "#c0402a"], blobs=14, strength=0.35)
        scenery.sun(s, 1560, 260, 90, color="#ff5a3c", core="#ffd0b0")
        s.nebula(302, 700, 700, 900, 400, ["#3a0820", "#1a0414"], blobs=6, strength=0.5)
        s.stars(303, 420, 0, 0, W, H, colors=["#ffffff", "#ffd0d8", "#ffb0a0"])
    elif n == 4:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#0a1a30"), (0.6, "#0e2644"), (1, "#16304e")]))
        s.nebula(401, 960, 400, 1800, 700, ["#5a8ab0", "#8ab8d8", "#3a6a9a"], blobs=9, strength=0.22)
        scenery.sun(s, 420, 300, 26, color="#cfe8ff", core="#ffffff")
        for k in range(4):
            y = 640 + k * 70
            s.glow(960, y, 1100, "#cfe8ff", 0.05, ry=30)
        scenery.galaxy_spiral(s, 1420, 640, 420, 403, ["#cfe8ff", "#8ab8d8", "#ffffff"], arms=2, tilt=0.3, rot=24, stars=140)
        rnd = random.Random(404)
        for _ in range(7):
            x, y = rnd.uniform(100, 1800), rnd.uniform(80, 1000)
            a = rnd.uniform(0, 180)
            ln = rnd.uniform(160, 420)
            x2, y2 = polar(x, y, ln, a)
            s.line(x, y, x2, y2, stroke="#e0f4ff", stroke_width=1.5, opacity=0.12, stroke_linecap="round")
        scenery.comet(s, 760, 200, 320, 160, color="#dff4ff")
        s.stars(402, 340, 0, 0, W, H, rmin=0.5, rmax=1.7, colors=["#ffffff", "#e0f4ff"], bright=0.12)
    elif n == 5:
        s.rect(0, 0, W, H, fill=s.radial(960, 560, 1150, [(0, "#06261f"), (0.5, "#040f16"), (1, "#020308")]))
        s.glow(960, 560, 620, HIVE["main"], 0.3)
        s.glow(960, 560, 240, HIVE["light"], 0.25)
        rnd = random.Random(501)
        for k in range(9):
            a = k * 40 + rnd.uniform(-10, 10)
            pts_ = [polar(960, 560, 160 + i * 170, a + i * 8 * (1 if k % 2 else -1)) for i in range(7)]
            scenery.hive_tendril(s, pts_, 22 - k % 3 * 5, op=0.35)
        s.nebula(502, 960, 540, 1800, 900, ["#0b6e61", "#05332f", "#2a1a50"], blobs=10, strength=0.3)
        s.stars(503, 380, 0, 0, W, H, colors=["#ffffff", "#c6ffee", "#b9a6ff"])
        for k in range(10):
            x, y = polar(960, 560, rnd.uniform(300, 700), rnd.uniform(0, 360))
            scenery.hive_spore(s, x, y, rnd.uniform(6, 14), op=0.6)
    # soft vignette so the cells stand out at the edges too
    s.rect(0, 0, W, H, fill=s.radial(960, 540, 1100, [(0, "#000000", 0), (0.65, "#000000", 0), (1, "#000000", 0.5)]))
    return s


# ---------------------------------------------------------------- expedition views (1280 x 720)

EXPEDITION_MOODS = {
    1: "violet nebula, a dark world with an orange dawn at the lower right",
    2: "teal nebula, a gas giant at the upper left and a distant asteroid belt",
    3: "red dust, a red dwarf and drifting rocks",
    4: "ice: a pale ringed planet and ice shards",
    5: "Hive space: green haze, far Hive spires and spores",
}


def expedition(n):
    W, H = 1280, 720
    s = Svg(W, H)
    if n == 1:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#060822"), (1, "#1a1048")]))
        s.nebula(111, 640, 300, 1200, 500, ["#3a2780", "#5b3aa6", "#2a3a8c"], blobs=9, strength=0.45)
        s.stars(112, 360, 0, 0, W, H)
        s.glow(1100, 800, 520, "#ff8a3c", 0.3)
        s.planet(1120, 860, 400, "#3a4a90", "#05081c", lit_from=(-0.3, -1.0), atmosphere="#ffa24a")
    elif n == 2:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#041626"), (1, "#0a2a40")]))
        s.nebula(211, 700, 360, 1200, 600, ["#0e5a7a", "#2a8a9a", "#13406e"], blobs=9, strength=0.4)
        s.stars(212, 320, 0, 0, W, H, colors=["#ffffff", "#cff4ff"])
        s.planet(180, 150, 220, "#e0c28a", "#3a2410", lit_from=(0.6, 0.3), atmosphere="#f0d8a0",
                 bands=[(-0.7, "#c08a50", 0.5), (-0.35, "#f4dcae", 0.5), (0.0, "#a06a3a", 0.45), (0.35, "#e8c890", 0.4),
                        (0.65, "#8a5a30", 0.45)], seed=2)
        scenery.asteroid_field(s, 213, 600, 560, 700, 120, 40, 3, 12, color="#6a7078")
    elif n == 3:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#1a0410"), (1, "#2e0a1c")]))
        s.nebula(311, 640, 360, 1300, 700, ["#8a1a3a", "#a0306a", "#c0402a"], blobs=11, strength=0.4)
        s.stars(312, 300, 0, 0, W, H, colors=["#ffffff", "#ffd0d8"])
        scenery.sun(s, 1080, 150, 70, color="#ff4a2c", core="#ffc0a0")
        scenery.asteroid_field(s, 313, 0, 480, 360, 240, 9, 8, 34, color="#7a4a40")
        scenery.asteroid_field(s, 314, 1000, 460, 280, 260, 6, 8, 26, color="#7a4a40")
    elif n == 4:
        s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#081a30"), (1, "#14324e")]))
        s.nebula(411, 640, 300, 1200, 500, ["#5a8ab0", "#8ab8d8"], blobs=6, strength=0.25)
        s.stars(412, 260, 0, 0, W, H, colors=["#ffffff", "#e0f4ff"], bright=0.12)
        scenery.ringed_planet(s, 1040, 560, 150, "#e8f4ff", "#40608a", ring="#cfe8ff", tilt=-12, lit=(-0.7, -0.5))
        rnd = random.Random(413)
        for _ in range(9):
            x, y = rnd.uniform(0, 420), rnd.uniform(40, 680)
            r = rnd.uniform(6, 22)
            s.path(path_poly([polar(x, y, r * rnd.uniform(0.5, 1.2), a + rnd.uniform(-15, 15)) for a in range(0, 360, 72)]),
                   fill=s.linear(0, y - r, 0, y + r, [(0, "#ffffff"), (1, "#6a9ac8")]), stroke=INK, stroke_width=1.5,
                   opacity=0.9)
    elif n == 5:
        s.rect(0, 0, W, H, fill=s.radial(640, 420, 900, [(0, "#08302a"), (0.6, "#041216"), (1, "#020308")]))
        s.nebula(511, 640, 360, 1200, 600, ["#0b6e61", "#19d3a6", "#2a1a50"], blobs=9, strength=0.35)
        s.stars(512, 260, 0, 0, W, H, colors=["#ffffff", "#c6ffee"])
        # Hive spires on the horizon of a far mass
        s.path("M0 720 L0 640 C200 600 420 610 640 630 C860 650 1080 600 1280 620 L1280 720 Z", fill="#031a16")
        rnd = random.Random(513)
        for k in range(9):
            x = 60 + k * 140 + rnd.uniform(-30, 30)
            h = rnd.uniform(80, 220)
            base = 640 - (k % 3) * 6
            lean = rnd.uniform(-24, 24)
            tx = x + lean
            s.path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
                f(x - 30), f(base), f(x - 18), f(base - h * 0.45), f(tx - 14), f(base - h * 0.75), f(tx), f(base - h),
                f(tx + 14), f(base - h * 0.75), f(x + 18), f(base - h * 0.45), f(x + 30), f(base)),
                fill=s.linear(0, base - h, 0, base, [(0, "#0b4a40"), (1, "#031a16")]), stroke=HIVE["deep"], stroke_width=2.5)
            for j in range(3):
                yy = base - h * (0.25 + j * 0.2)
                xx = x + lean * (0.25 + j * 0.2)
                s.ellipse(xx, yy, 9 - j * 2, 3, fill=HIVE["deep"], opacity=0.8)
            s.glow(tx, base - h * 0.92, 18, HIVE["light"], 0.7)
            s.circle(tx, base - h * 0.92, 4, fill=HIVE["pale"])
        for _ in range(8):
            scenery.hive_spore(s, rnd.uniform(40, 1240), rnd.uniform(40, 560), rnd.uniform(4, 10), op=0.55)
    return s


def build(add):
    add("map/cell_progress.svg", cell("progress"), "sector flown but not passed: amber rim on dark glass (also an open cell when one picture serves both; tints well, e.g. red for penalty sectors)")
    add("map/cell_passed.svg", cell("passed"), "sector passed: green rim, faint tick watermark")
    add("map/cell_empty.svg", cell("empty"), "open empty cell where a new expedition can start: dashed amber rim and a target mark (no texts on it)")
    add("map/cell_closed.svg", cell("closed"), "closed cell: dim blue-grey outline, faded further by its alpha")
    add("map/cell_selected.svg", cell("selected"), "highlight drawn over a cell while it is pressed or selected: bright amber glow rim, clear centre")
    add("map/cell_xsector.svg", cell("xsector"), "the galaxy's final X-sector: teal Hive rim, violet glow, six nodes")
    add("map/diff_stars.svg", diff_row(True), "difficulty gauge, lit stars (five in a row; drawn over diff_back with a horizontal fill; pale so a tint colours it)")
    add("map/diff_back.svg", diff_row(False), "difficulty gauge, unlit stars")
    add("map/quest_mark.svg", quest_mark(), "story sector mark (amber diamond with an exclamation)")
    for n in range(1, 6):
        add("map/galaxy_%d.svg" % n, galaxy(n), "galaxy %d map background. %s" % (n, GALAXY_MOODS[n]))
    for n in range(1, 6):
        add("map/expedition_%d.svg" % n, expedition(n), "galaxy %d expedition view through the cabin window (1280 x 720): %s" % (n, EXPEDITION_MOODS[n]))
