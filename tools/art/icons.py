"""Icons (128 x 128): quantities, minerals, power-ups and interface marks,
and the penalty and bonus sector signs."""

from svglib import (Svg, AMBER, HIVE, SPACE, STEEL, ALARM, ALARM_DARK, GOOD, GOOD_DARK, INK,
                    WHITE, f, mix, lighten, darken, regular, star_points, rounded_poly,
                    path_poly, polar)

OUT = 6  # outline width in icon units (3 px at 64 px)

# Quantity colours: (light, main, dark)
COL = {
    "energy": ("#fff6b0", "#ffd23f", "#d98a00"),
    "air": ("#e4fbff", "#6fd6ff", "#1f72c8"),
    "food": ("#ffd0a8", "#ff8a4c", "#c2362a"),
    "fuel": ("#f6d2ff", "#d77cff", "#7a22c9"),
    "drones": ("#ffffff", "#cfd8e8", "#6f7c99"),
    "health": ("#ffc2cc", "#ff4d6d", "#b3123a"),
    "strength": ("#dbe6ff", "#7ea3ff", "#2e4bb8"),
}


def grad3(s, c):
    return s.linear(0, 0, 0, 1, [(0, c[0]), (0.45, c[1]), (1, c[2])], units="box")


def shine(s, d, op=0.35):
    s.path(d, fill=WHITE, opacity=op)


# ---------------------------------------------------------------- motifs
# Each motif draws into a 128 box; scale/translate with a group to reuse it.

BOLT = "M78 6 L28 72 L58 72 L46 122 L102 50 L70 50 L86 6 Z"
HEART = ("M64 114 C24 86 8 62 12 42 C16 18 48 10 64 34 C80 10 112 18 116 42 "
         "C120 62 104 86 64 114 Z")
SHIELD = "M64 8 L112 24 L112 58 C112 88 92 110 64 122 C36 110 16 88 16 58 L16 24 Z"
DROP = "M64 8 C56 22 22 58 22 82 C22 106 42 122 64 122 C86 122 106 106 106 82 C106 58 72 22 64 8 Z"
APPLE = ("M64 42 C52 30 18 28 16 64 C14 96 40 124 64 112 C88 124 114 96 112 64 "
         "C110 28 76 30 64 42 Z")


def m_energy(s, glow=True):
    c = COL["energy"]
    if glow:
        s.glow(64, 64, 60, c[1], 0.35)
    s.path(BOLT, fill=grad3(s, c), stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    shine(s, "M76 14 L40 64 L52 64 L80 22 Z", 0.45)


def m_air(s):
    c = COL["air"]
    g = grad3(s, c)
    for cx, cy, r in ((50, 76, 36), (96, 38, 21), (100, 92, 14)):
        s.circle(cx, cy, r, fill=g, stroke=INK, stroke_width=OUT)
        s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(cx - r * 0.62), f(cy - r * 0.05), f(r * 0.62), f(r * 0.62),
                                             f(cx - r * 0.05), f(cy - r * 0.62)),
               fill="none", stroke=WHITE, stroke_width=max(3.0, r * 0.16), stroke_linecap="round", opacity=0.8)


def m_food(s):
    c = COL["food"]
    s.path("M64 42 C64 30 68 20 74 12", fill="none", stroke=INK, stroke_width=OUT + 4, stroke_linecap="round")
    s.path("M64 42 C64 30 68 20 74 12", fill="none", stroke="#7a4a2a", stroke_width=4, stroke_linecap="round")
    s.path(APPLE, fill=grad3(s, c), stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    s.path("M72 26 C82 8 104 10 110 18 C100 32 82 36 72 26 Z", fill=s.linear(0, 0, 0, 1, [(0, "#c8f07a"), (1, "#4f9a22")], units="box"),
           stroke=INK, stroke_width=4, stroke_linejoin="round")
    shine(s, "M30 58 C32 44 44 40 52 44 C42 48 36 56 34 70 Z", 0.5)


def m_fuel(s):
    c = COL["fuel"]
    s.path(DROP, fill=grad3(s, c), stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    # flame tongue inside the drop
    s.path("M64 58 C52 74 48 84 50 94 C52 106 62 110 64 110 C76 108 80 98 78 88 C76 80 70 74 68 66 "
           "C66 74 62 78 60 84 C58 76 60 66 64 58 Z", fill="#ffe7ff", opacity=0.75)
    shine(s, "M40 74 C42 62 52 48 58 40 C54 54 48 66 46 80 Z", 0.5)


def m_drones(s):
    c = COL["drones"]
    arm = STEEL["mid"]
    for a in (45, 135, 225, 315):
        x, y = polar(64, 64, 40, a)
        s.line(64, 64, x, y, stroke=INK, stroke_width=16, stroke_linecap="round")
        s.line(64, 64, x, y, stroke=arm, stroke_width=7, stroke_linecap="round")
    for a in (45, 135, 225, 315):
        x, y = polar(64, 64, 40, a)
        s.circle(x, y, 19, fill=SPACE["navy"], fill_opacity=0.55, stroke=INK, stroke_width=OUT + 2)
        s.circle(x, y, 19, fill="none", stroke=c[1], stroke_width=4)
        s.ellipse(x, y, 16, 4, fill=WHITE, opacity=0.6, transform="rotate(%d %s %s)" % (a + 90, f(x), f(y)))
        s.circle(x, y, 4, fill=c[0], stroke=INK, stroke_width=2)
    s.circle(64, 64, 22, fill=grad3(s, c), stroke=INK, stroke_width=OUT)
    s.circle(64, 64, 9, fill=AMBER["main"], stroke=INK, stroke_width=3)
    s.circle(61, 61, 3, fill=WHITE, opacity=0.9)


def m_health(s):
    c = COL["health"]
    s.path(HEART, fill=grad3(s, c), stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    s.polyline([(24, 64), (46, 64), (54, 48), (64, 82), (74, 56), (80, 64), (104, 64)], fill="none",
               stroke=WHITE, stroke_width=6, stroke_linejoin="round", stroke_linecap="round", opacity=0.9)
    shine(s, "M24 40 C26 26 42 22 50 30 C40 30 32 36 28 48 Z", 0.5)


def m_strength(s):
    c = COL["strength"]
    s.path(SHIELD, fill=grad3(s, c), stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    s.path("M64 22 L98 34 L98 58 C98 80 84 96 64 106 C44 96 30 80 30 58 L30 34 Z", fill="none",
           stroke=lighten(c[0], 0.3), stroke_width=4, opacity=0.7, stroke_linejoin="round")
    # riveted armour plate: a cross seam and four rivets
    s.path("M64 30 L64 100 M36 60 L92 60", stroke=INK, stroke_width=10, stroke_linecap="round", opacity=0.55)
    s.path("M64 30 L64 100 M36 60 L92 60", stroke=WHITE, stroke_width=5, stroke_linecap="round", opacity=0.9)
    for x, y in ((48, 44), (80, 44), (48, 76), (80, 76)):
        s.circle(x, y, 5.5, fill=lighten(c[0], 0.5), stroke=INK, stroke_width=2.5)
    shine(s, "M22 28 L62 14 L62 22 L28 34 Z", 0.35)


MOTIF = {"energy": m_energy, "air": m_air, "food": m_food, "fuel": m_fuel, "drones": m_drones,
         "health": m_health, "strength": m_strength}


def motif(s, name, x=0, y=0, scale=1.0):
    s.g(transform="translate(%s %s) scale(%s)" % (f(x), f(y), f(scale)))
    MOTIF[name](s)
    s.end()


def quantity(name):
    s = Svg(128, 128)
    MOTIF[name](s)
    return s


# ---------------------------------------------------------------- minerals

def mineral_1():
    """Cyan crystal shards."""
    s = Svg(128, 128)
    s.glow(64, 72, 58, "#4fd8ff", 0.25)
    light, main, dark = "#dffaff", "#4fc8ff", "#135fa8"

    def shard(cx, base, top, w, ang):
        p = [(cx - w, base), (cx - w, top + w * 1.2), (cx, top), (cx + w, top + w * 1.2), (cx + w, base)]
        s.g(transform="rotate(%s %s %s)" % (f(ang), f(cx), f(base)))
        s.path(path_poly(p), fill=s.linear(0, 0, 1, 0, [(0, light), (0.5, main), (1, dark)], units="box"),
               stroke=INK, stroke_width=OUT, stroke_linejoin="round")
        s.path(path_poly([(cx, top), (cx, base), (cx + w, base), (cx + w, top + w * 1.2)]), fill=dark, opacity=0.35)
        s.end()
    shard(40, 112, 44, 12, -24)
    shard(90, 112, 40, 12, 22)
    shard(64, 114, 12, 16, 0)
    s.path("M18 112 L110 112 L98 122 L30 122 Z", fill="#5a4b6e", stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    shine(s, "M52 36 L64 18 L64 30 L56 40 Z", 0.6)
    return s


def mineral_2():
    """Red faceted gem."""
    s = Svg(128, 128)
    s.glow(64, 64, 60, "#ff4060", 0.25)
    top = [(36, 28), (92, 28), (116, 52), (12, 52)]
    s.path(path_poly([(36, 28), (92, 28), (116, 52), (64, 118), (12, 52)]),
           fill=s.linear(0, 0, 0, 1, [(0, "#ffb3c0"), (0.4, "#ff3d5e"), (1, "#8a0b2a")], units="box"),
           stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    s.path(path_poly(top), fill="#ff8aa0", opacity=0.9)
    s.path(path_poly([(48, 28), (80, 28), (88, 52), (40, 52)]), fill="#ffd0d8", opacity=0.8)
    for a, b in (((12, 52), (64, 118)), ((40, 52), (64, 118)), ((88, 52), (64, 118)), ((116, 52), (64, 118))):
        s.line(a[0], a[1], b[0], b[1], stroke="#5a0018", stroke_width=2.5, opacity=0.6)
    s.line(12, 52, 116, 52, stroke=INK, stroke_width=3)
    s.path(path_poly([(88, 52), (116, 52), (64, 118)]), fill="#5a0018", opacity=0.35)
    shine(s, "M38 34 L56 34 L50 46 L30 46 Z", 0.6)
    return s


def mineral_3():
    """Gold nugget."""
    s = Svg(128, 128)
    s.glow(64, 70, 58, "#ffc94a", 0.25)
    d = rounded_poly([(30, 44), (58, 24), (92, 30), (114, 60), (104, 98), (70, 112), (34, 106), (14, 76)], 14)
    s.path(d, fill=s.radial(0.38, 0.32, 0.8, [(0, "#fff4c0"), (0.45, "#ffc62e"), (1, "#9a5a00")], units="box"),
           stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    s.path("M58 24 L64 56 L114 60 M64 56 L70 112 M64 56 L14 76", fill="none", stroke="#8a4f00",
           stroke_width=3, opacity=0.45)
    s.path("M64 56 L114 60 L104 98 L70 112 Z", fill="#7a4000", opacity=0.22)
    shine(s, "M34 46 C44 34 54 30 60 32 L62 50 C52 50 42 54 34 60 Z", 0.45)
    s.circle(88, 44, 4, fill=WHITE, opacity=0.8)
    return s


def mineral_4():
    """Violet geode: a split stone full of crystals."""
    s = Svg(128, 128)
    s.glow(64, 64, 60, "#b56cff", 0.25)
    outer = rounded_poly([(64, 8), (106, 26), (120, 66), (100, 110), (56, 122), (16, 98), (10, 52), (30, 18)], 16)
    s.path(outer, fill=s.linear(0, 0, 0, 1, [(0, "#a89a9a"), (1, "#4c3f47")], units="box"),
           stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    inner = rounded_poly([(64, 24), (94, 36), (104, 66), (90, 96), (58, 106), (30, 90), (26, 56), (40, 30)], 10)
    s.path(inner, fill="#2a0f4a", stroke="#e8e0e8", stroke_width=4)
    pts_ = star_points(64, 65, 38, 14, 9, rot=-80)
    s.path(path_poly(pts_), fill=s.radial(0.5, 0.5, 0.5, [(0, "#ffe6ff"), (0.4, "#c77dff"), (1, "#5a1aa0")], units="box"))
    s.path(path_poly(star_points(64, 65, 20, 8, 7, rot=-60)), fill="#f4d6ff", opacity=0.85)
    shine(s, "M30 24 C42 14 56 12 64 12 C54 16 42 22 34 32 Z", 0.5)
    return s


# ---------------------------------------------------------------- power-ups

def plate(s, rim=AMBER["main"], fill_top=SPACE["indigo"], fill_bottom=SPACE["deep"]):
    """Rounded hexagonal cell used behind power-ups."""
    hexd = rounded_poly(regular(64, 64, 58, 6, rot=-90), 14)
    s.path(hexd, fill=s.vgrad(fill_top, fill_bottom), stroke=INK, stroke_width=OUT + 4)
    s.path(hexd, fill="none", stroke=rim, stroke_width=5)
    s.path(rounded_poly(regular(64, 64, 48, 6, rot=-90), 10), fill="none", stroke=rim, stroke_width=2, opacity=0.45)


def plus_badge(s, cx=98, cy=30, r=16):
    s.circle(cx, cy, r, fill=GOOD, stroke=INK, stroke_width=5)
    s.path("M%s %s H%s M%s %s V%s" % (f(cx - r * 0.55), f(cy), f(cx + r * 0.55), f(cx), f(cy - r * 0.55), f(cy + r * 0.55)),
           stroke=INK, stroke_width=5, stroke_linecap="round")


def powerup(name):
    s = Svg(128, 128)
    c = COL[name]
    s.glow(64, 64, 64, c[1], 0.45)
    plate(s)
    s.circle(64, 66, 36, fill=s.radial(64, 60, 36, [(0, c[1], 0.55), (1, c[2], 0.0)]))
    if name == "energy":
        motif(s, "energy", 64 - 40, 66 - 40, 0.62)
    else:
        motif(s, name, 64 - 38, 66 - 38, 0.6)
    plus_badge(s)
    return s


# ---------------------------------------------------------------- interface icons

def credits():
    s = Svg(128, 128)
    s.circle(68, 70, 52, fill="#7a4300", stroke=INK, stroke_width=OUT)          # coin edge seen at an angle
    s.circle(62, 62, 52, fill=s.radial(0.35, 0.3, 0.85, [(0, AMBER["pale"]), (0.5, AMBER["light"]), (1, AMBER["deep"])],
                                           units="box"), stroke=INK, stroke_width=OUT)
    s.circle(62, 62, 40, fill="none", stroke=AMBER["deep"], stroke_width=4, opacity=0.8)
    hx = rounded_poly(regular(62, 62, 24, 6, rot=0), 4)
    s.path(hx, fill=AMBER["main"], stroke="#7a4300", stroke_width=4)
    s.path(rounded_poly(regular(62, 62, 10, 6, rot=0), 2), fill=AMBER["pale"], stroke="#7a4300", stroke_width=3)
    shine(s, "M26 48 C32 30 48 18 64 16 C50 24 38 36 34 52 Z", 0.55)
    return s


def experience():
    s = Svg(128, 128)
    s.glow(64, 64, 62, "#8fd8ff", 0.4)
    s.path(path_poly(star_points(60, 66, 52, 14, 4, rot=-90)),
           fill=s.radial(0.5, 0.5, 0.5, [(0, WHITE), (0.5, "#b7e8ff"), (1, "#4f7be8")], units="box"),
           stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    s.path(path_poly(star_points(102, 26, 20, 6, 4, rot=-90)), fill="#e7f6ff", stroke=INK, stroke_width=4,
           stroke_linejoin="round")
    s.path(path_poly(star_points(104, 96, 12, 4, 4, rot=-90)), fill="#c9b8ff", stroke=INK, stroke_width=3,
           stroke_linejoin="round")
    return s


def level():
    s = Svg(128, 128)
    s.circle(64, 64, 56, fill=s.vgrad(SPACE["blue"], SPACE["deep"]), stroke=INK, stroke_width=OUT)
    s.circle(64, 64, 50, fill="none", stroke=AMBER["main"], stroke_width=5)
    for i, y in enumerate((44, 68, 92)):
        s.polyline([(34, y + 12), (64, y - 10), (94, y + 12)], fill="none", stroke=INK, stroke_width=18,
                   stroke_linecap="round", stroke_linejoin="round")
        s.polyline([(34, y + 12), (64, y - 10), (94, y + 12)], fill="none",
                   stroke=[AMBER["pale"], AMBER["light"], AMBER["main"]][i], stroke_width=9,
                   stroke_linecap="round", stroke_linejoin="round")
    return s


def star(filled=True):
    s = Svg(128, 128)
    p = star_points(64, 68, 58, 24, 5)
    if filled:
        s.path(rounded_poly(p, 5), fill=s.linear(0, 0, 0, 1, [(0, "#fff4b0"), (0.5, "#ffc930"), (1, "#e07800")], units="box"),
               stroke=INK, stroke_width=OUT, stroke_linejoin="round")
        shine(s, rounded_poly(star_points(58, 56, 26, 11, 5), 3), 0.35)
    else:
        s.path(rounded_poly(p, 5), fill=SPACE["navy"], fill_opacity=0.6, stroke=STEEL["mid"], stroke_width=OUT,
               stroke_linejoin="round")
    return s


SHIP_ICON = [(64, 6), (80, 44), (84, 72), (112, 96), (108, 112), (78, 102), (70, 118), (58, 118), (50, 102),
             (20, 112), (16, 96), (44, 72), (48, 44)]


def lives(lost=False):
    s = Svg(128, 128)
    if not lost:
        s.glow(64, 118, 22, AMBER["main"], 0.8)
        body = s.linear(0, 0, 1, 0, [(0, AMBER["pale"]), (0.5, AMBER["light"]), (1, AMBER["deep"])], units="box")
        s.path(rounded_poly(SHIP_ICON, 3), fill=body, stroke=INK, stroke_width=OUT, stroke_linejoin="round")
        s.path("M64 26 C70 36 72 46 70 56 L58 56 C56 46 58 36 64 26 Z", fill=SPACE["blue"], stroke=INK, stroke_width=3)
        s.path("M62 32 C60 38 60 44 60 50", stroke=WHITE, stroke_width=3, fill="none", stroke_linecap="round", opacity=0.8)
    else:
        s.path(rounded_poly(SHIP_ICON, 3), fill=STEEL["deep"], stroke=INK, stroke_width=OUT, stroke_linejoin="round",
               opacity=0.9)
        s.path("M64 26 C70 36 72 46 70 56 L58 56 C56 46 58 36 64 26 Z", fill=STEEL["black"], stroke=INK, stroke_width=3)
        s.polyline([(40, 36), (62, 62), (52, 74), (86, 104)], fill="none", stroke=ALARM, stroke_width=7,
                   stroke_linecap="round", stroke_linejoin="round")
    return s


def alarm():
    s = Svg(128, 128)
    s.glow(64, 70, 62, ALARM, 0.35)
    tri = rounded_poly([(64, 10), (122, 112), (6, 112)], 12)
    s.path(tri, fill=s.linear(0, 0, 0, 1, [(0, "#ff7a86"), (1, "#d0142e")], units="box"), stroke=INK,
           stroke_width=OUT, stroke_linejoin="round")
    s.path(rounded_poly([(64, 28), (106, 102), (22, 102)], 8), fill="none", stroke="#ffd0d6", stroke_width=3, opacity=0.7)
    s.path("M64 42 L64 76", stroke=WHITE, stroke_width=13, stroke_linecap="round")
    s.circle(64, 94, 7.5, fill=WHITE)
    return s


def lock():
    s = Svg(128, 128)
    s.path("M38 60 L38 40 C38 20 50 10 64 10 C78 10 90 20 90 40 L90 60", fill="none", stroke=INK,
           stroke_width=22, stroke_linecap="round")
    s.path("M38 60 L38 40 C38 20 50 10 64 10 C78 10 90 20 90 40 L90 60", fill="none", stroke=STEEL["light"],
           stroke_width=10, stroke_linecap="round")
    s.rect(20, 54, 88, 66, rx=14, fill=s.linear(0, 0, 0, 1, [(0, AMBER["light"]), (1, AMBER["deep"])], units="box"),
           stroke=INK, stroke_width=OUT)
    s.circle(64, 80, 10, fill=INK)
    s.path("M60 84 L56 104 L72 104 L68 84 Z", fill=INK)
    s.rect(28, 60, 72, 8, rx=4, fill=WHITE, opacity=0.35)
    return s


def check():
    s = Svg(128, 128)
    s.circle(64, 64, 56, fill=s.linear(0, 0, 0, 1, [(0, "#a8ffc4"), (1, "#1c9c52")], units="box"), stroke=INK,
             stroke_width=OUT)
    s.polyline([(34, 66), (56, 88), (96, 42)], fill="none", stroke=INK, stroke_width=20, stroke_linecap="round",
               stroke_linejoin="round")
    s.polyline([(34, 66), (56, 88), (96, 42)], fill="none", stroke=WHITE, stroke_width=10, stroke_linecap="round",
               stroke_linejoin="round")
    return s


def distance():
    s = Svg(128, 128)
    route = "M22 104 C40 70 70 96 84 62 C92 42 96 36 98 30"
    s.path(route, fill="none", stroke=INK, stroke_width=14, stroke_linecap="round")
    s.path(route, fill="none", stroke=AMBER["light"], stroke_width=6, stroke_linecap="round",
           stroke_dasharray="10 9")
    s.circle(22, 104, 13, fill=s.vgrad("#9fe6ff", "#2f6fd0"), stroke=INK, stroke_width=5)
    # flag at the end
    s.line(98, 10, 98, 44, stroke=INK, stroke_width=9, stroke_linecap="round")
    s.line(98, 10, 98, 44, stroke=STEEL["pale"], stroke_width=4, stroke_linecap="round")
    s.path("M100 10 L124 18 L100 28 Z", fill=AMBER["main"], stroke=INK, stroke_width=4, stroke_linejoin="round")
    return s


def turn():
    s = Svg(128, 128)
    s.circle(64, 64, 48, fill=SPACE["navy"], fill_opacity=0.7)
    arc = "M104 64 A40 40 0 1 1 88 32"
    s.path(arc, fill="none", stroke=INK, stroke_width=18, stroke_linecap="round")
    s.path(arc, fill="none", stroke=AMBER["light"], stroke_width=9, stroke_linecap="round")
    s.path(path_poly([(74, 18), (112, 22), (96, 52)]), fill=AMBER["light"], stroke=INK, stroke_width=5,
           stroke_linejoin="round")
    for i in range(4):
        x1, y1 = polar(64, 64, 28, i * 90)
        x2, y2 = polar(64, 64, 20, i * 90)
        s.line(x1, y1, x2, y2, stroke=STEEL["light"], stroke_width=4, stroke_linecap="round")
    s.path("M64 64 L64 40 M64 64 L80 72", stroke=WHITE, stroke_width=6, stroke_linecap="round")
    s.circle(64, 64, 5, fill=AMBER["main"], stroke=INK, stroke_width=2)
    return s


# ---------------------------------------------------------------- sector signs

SIGN = {
    "hardjump": ("#ffb02e", "#5a3000"),
    "dangradiation": ("#ff3b4e", "#5a0716"),
    "unknownradiation": ("#b27cff", "#2e1060"),
    "darksector": ("#7f93c8", "#0c1230"),
    "bonus": (GOOD, "#0c3a22"),
}


def sign_plate(s, rim, dark):
    hexd = rounded_poly(regular(64, 64, 60, 6, rot=-90), 12)
    s.path(hexd, fill=s.radial(64, 52, 70, [(0, mix(dark, rim, 0.35)), (1, darken(dark, 0.35))]), stroke=INK,
           stroke_width=OUT + 4)
    s.path(hexd, fill="none", stroke=rim, stroke_width=7)
    s.path(rounded_poly(regular(64, 64, 49, 6, rot=-90), 8), fill="none", stroke=rim, stroke_width=2, opacity=0.5)


def trefoil(s, cx, cy, r, color, hub=None):
    for k in range(3):
        a = -90 + k * 120
        p1 = polar(cx, cy, r * 0.34, a - 30)
        p2 = polar(cx, cy, r, a - 30)
        p3 = polar(cx, cy, r, a + 30)
        p4 = polar(cx, cy, r * 0.34, a + 30)
        d = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 0 %s %s Z" % (
            f(p1[0]), f(p1[1]), f(p2[0]), f(p2[1]), f(r), f(r), f(p3[0]), f(p3[1]), f(p4[0]), f(p4[1]),
            f(r * 0.34), f(r * 0.34), f(p1[0]), f(p1[1]))
        s.path(d, fill=color, stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.circle(cx, cy, r * 0.22, fill=hub or color, stroke=INK, stroke_width=3)


def question(s, cx, cy, size, color, width=None):
    w = width or size * 0.22
    d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s" % (
        f(cx - size * 0.38), f(cy - size * 0.3),
        f(cx - size * 0.38), f(cy - size * 0.75), f(cx + size * 0.38), f(cy - size * 0.75), f(cx + size * 0.38), f(cy - size * 0.32),
        f(cx + size * 0.38), f(cy - size * 0.05), f(cx), f(cy - size * 0.05), f(cx), f(cy + size * 0.2),
        f(cx), f(cy + size * 0.26))
    s.path(d, fill="none", stroke=INK, stroke_width=w + 6, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke=color, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")
    s.circle(cx, cy + size * 0.55, w * 0.75 + 3, fill=INK)
    s.circle(cx, cy + size * 0.55, w * 0.75, fill=color)


def sign(kind):
    s = Svg(128, 128)
    rim, dark = SIGN[kind]
    sign_plate(s, rim, dark)
    if kind == "hardjump":
        zig = [(22, 84), (50, 58), (60, 76), (86, 46)]
        s.polyline(zig, fill="none", stroke=INK, stroke_width=18, stroke_linecap="round", stroke_linejoin="round")
        s.polyline(zig, fill="none", stroke=rim, stroke_width=9, stroke_linecap="round", stroke_linejoin="round")
        s.path(path_poly([(72, 38), (104, 30), (96, 62)]), fill=rim, stroke=INK, stroke_width=5, stroke_linejoin="round")
        for y, x0 in ((96, 34), (104, 48)):
            s.line(x0, y, x0 + 30, y, stroke=rim, stroke_width=4, stroke_linecap="round", opacity=0.6)
        s.circle(22, 84, 6, fill=AMBER["pale"], stroke=INK, stroke_width=3)
    elif kind == "dangradiation":
        s.circle(64, 64, 40, fill="#ffd23f", stroke=INK, stroke_width=4)
        trefoil(s, 64, 64, 36, INK)
    elif kind == "unknownradiation":
        s.circle(64, 64, 40, fill="#3e1d78", stroke=INK, stroke_width=4)
        trefoil(s, 64, 64, 36, "#7f52c8", hub="#7f52c8")
        question(s, 64, 58, 40, "#f0e4ff", width=10)
    elif kind == "darksector":
        eye = "M18 64 C34 38 94 38 110 64 C94 90 34 90 18 64 Z"
        s.path(eye, fill="#1a2450", stroke=INK, stroke_width=9, stroke_linejoin="round")
        s.path(eye, fill="none", stroke=rim, stroke_width=4, stroke_linejoin="round")
        s.circle(64, 64, 15, fill="#050816", stroke=rim, stroke_width=4)
        s.circle(58, 59, 4, fill=rim, opacity=0.8)
        s.line(30, 98, 98, 30, stroke=INK, stroke_width=16, stroke_linecap="round")
        s.line(30, 98, 98, 30, stroke="#dfe6ff", stroke_width=7, stroke_linecap="round")
    elif kind == "bonus":
        s.glow(64, 64, 46, GOOD, 0.45)
        s.path(rounded_poly(star_points(64, 67, 40, 17, 5), 3),
               fill=s.linear(0, 0, 0, 1, [(0, "#eafff0"), (1, "#2fd06f")], units="box"), stroke=INK, stroke_width=5,
               stroke_linejoin="round")
        for cx, cy, r in ((100, 34, 9), (28, 36, 6), (100, 96, 6)):
            s.path(path_poly(star_points(cx, cy, r, r * 0.3, 4)), fill=WHITE, opacity=0.9)
    return s


# ---------------------------------------------------------------- registry

def build(add):
    for name in ("energy", "air", "food", "fuel", "drones", "health", "strength"):
        add("icons/%s.svg" % name, quantity(name), {
            "energy": "energy (lightning bolt, yellow)",
            "air": "air (bubbles, sky blue)",
            "food": "food (ration fruit, coral)",
            "fuel": "fuel (drop with a flame, violet)",
            "drones": "repair drones (quad drone, silver with an amber eye)",
            "health": "hull health (heart with a pulse line, red)",
            "strength": "structural strength (riveted shield, blue)",
        }[name])
    add("icons/mineral_1.svg", mineral_1(), "mineral 1: cyan crystal shards")
    add("icons/mineral_2.svg", mineral_2(), "mineral 2: red faceted gem")
    add("icons/mineral_3.svg", mineral_3(), "mineral 3: gold nugget")
    add("icons/mineral_4.svg", mineral_4(), "mineral 4: violet geode")
    for name in ("energy", "health", "strength"):
        add("icons/powerup_%s.svg" % name, powerup(name),
            "power-up: %s cell (amber hex plate, glowing motif, green plus)" % name)
    add("icons/credits.svg", credits(), "credits (amber coin with a hex stamp)")
    add("icons/experience.svg", experience(), "experience (blue-white sparkle)")
    add("icons/level.svg", level(), "player level (three amber chevrons in a round badge)")
    add("icons/star.svg", star(True), "difficulty star, lit (gold)")
    add("icons/star_empty.svg", star(False), "difficulty star, unlit (for gauges that show a maximum)")
    add("icons/lives.svg", lives(False), "one life of the galaxy (small amber ship)")
    add("icons/lives_lost.svg", lives(True), "a lost life (dark ship with a red crack)")
    add("icons/alarm.svg", alarm(), "alarm (red warning triangle)")
    add("icons/lock.svg", lock(), "locked (amber padlock)")
    add("icons/check.svg", check(), "done / passed (green tick in a circle)")
    add("icons/distance.svg", distance(), "distance (dashed route to a flag)")
    add("icons/turn.svg", turn(), "turn counter (circular arrow over a dial)")
    for kind, text in (("hardjump", "hard jump: the jump in costs extra energy (amber, broken jump arrow)"),
                       ("dangradiation", "dangerous radiation: health drains every turn (red, radiation trefoil)"),
                       ("unknownradiation", "unknown radiation: strength drains every turn (violet, trefoil with a question mark)"),
                       ("darksector", "dark sector: the full distance is hidden (grey-blue, crossed-out eye)"),
                       ("bonus", "bonus sector (green, star)")):
        add("penalty/%s.svg" % kind, sign(kind), text)
