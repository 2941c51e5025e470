"""The player's ships (512 x 256, side view facing right, engines at the left).

The first five are the starting fleet in light steel with amber markings; the
second five are heavier second-half ships in gunmetal with amber and violet trim.
"""

from svglib import Svg, AMBER, SPACE, STEEL, INK, WHITE, f, mix, lighten, darken, path_poly, rounded_poly

LINE = 3.5

PALETTES = {
    1: {"top": "#eef2fa", "mid": "#b9c4da", "low": "#5e6a8a", "under": "#2e3654", "panel": "#38425f",
        "stripe": AMBER["main"], "stripe2": AMBER["light"], "trim": AMBER["deep"], "glass": ("#d8f1ff", "#3d7fd0", "#16306a"),
        "plume": "#8fb4ff"},
    2: {"top": "#b3bdd4", "mid": "#69758f", "low": "#2e3552", "under": "#1a1f38", "panel": "#161b33",
        "stripe": AMBER["main"], "stripe2": "#b98cff", "trim": "#6b3fc0", "glass": ("#ffe7b8", "#ff9f2b", "#7a3a00"),
        "plume": "#b49aff"},
}


class Ship:
    def __init__(self, mk):
        self.s = Svg(512, 256)
        self.p = PALETTES[mk]
        self.mk = mk

    # -- paints
    def hull_fill(self, y0, y1, dark=0.0):
        p = self.p
        return self.s.linear(0, y0, 0, y1, [(0, darken(p["top"], dark)), (0.35, darken(p["mid"], dark)),
                                            (1, darken(p["low"], dark))])

    def part(self, points, y0=None, y1=None, dark=0.0, r=4, fill=None, width=LINE):
        ys = [y for _, y in points]
        y0 = min(ys) if y0 is None else y0
        y1 = max(ys) if y1 is None else y1
        d = rounded_poly(points, r) if r else path_poly(points)
        self.s.path(d, fill=fill or self.hull_fill(y0, y1, dark), stroke=INK, stroke_width=width,
                    stroke_linejoin="round")

    def seam(self, points, op=0.55, width=2.0):
        self.s.polyline(points, fill="none", stroke=self.p["panel"], stroke_width=width, opacity=op,
                        stroke_linecap="round", stroke_linejoin="round")

    def edge(self, points, op=0.7, width=2.5):
        self.s.polyline(points, fill="none", stroke=WHITE, stroke_width=width, opacity=op,
                        stroke_linecap="round", stroke_linejoin="round")

    def stripe(self, points, second=False):
        self.s.path(path_poly(points), fill=self.p["stripe2" if second else "stripe"], stroke=INK,
                    stroke_width=1.5, stroke_linejoin="round")

    def canopy(self, points, r=6):
        g = self.p["glass"]
        ys = [y for _, y in points]
        self.s.path(rounded_poly(points, r), fill=self.s.linear(0, min(ys), 0, max(ys), [(0, g[0]), (0.5, g[1]), (1, g[2])]),
                    stroke=INK, stroke_width=LINE, stroke_linejoin="round")
        xs = [x for x, _ in points]
        x0, x1 = min(xs), max(xs)
        y0 = min(ys)
        h = max(ys) - y0
        self.s.path("M%s %s L%s %s" % (f(x0 + (x1 - x0) * 0.3), f(y0 + h * 0.3), f(x0 + (x1 - x0) * 0.7), f(y0 + h * 0.22)),
                    stroke=WHITE, stroke_width=3, stroke_linecap="round", opacity=0.8)

    def windows(self, x0, y, n, step, w=6, h=4):
        for i in range(n):
            self.s.rect(x0 + i * step, y, w, h, rx=1.5, fill=AMBER["light"], opacity=0.95)

    def nozzle(self, x, y, h, depth=18):
        """Engine bell opening to the left at x, centred on y."""
        p = self.p
        self.s.path(path_poly([(x + depth, y - h * 0.4), (x, y - h * 0.5), (x, y + h * 0.5), (x + depth, y + h * 0.4)]),
                    fill=self.s.linear(0, y - h / 2, 0, y + h / 2, [(0, STEEL["mid"]), (1, STEEL["black"])]),
                    stroke=INK, stroke_width=LINE, stroke_linejoin="round")
        self.s.ellipse(x, y, h * 0.16, h * 0.42, fill=self.s.radial(x, y, h * 0.45, [(0, WHITE), (0.5, p["plume"]), (1, SPACE["purple"])]),
                       stroke=INK, stroke_width=2)

    def plume(self, x, y, h, length):
        p = self.p
        self.s.glow(x - length * 0.35, y, length * 0.6, p["plume"], 0.45, ry=h * 0.9)
        self.s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            f(x), f(y - h * 0.38), f(x - length * 0.5), f(y - h * 0.3), f(x - length), f(y),
            f(x - length * 0.5), f(y + h * 0.3), f(x), f(y + h * 0.38)),
            fill=self.s.linear(x, 0, x - length, 0, [(0, WHITE, 0.95), (0.3, p["plume"], 0.8), (1, SPACE["lilac"], 0)]))

    def light(self, x, y, color, r=3.5):
        self.s.glow(x, y, r * 4, color, 0.6)
        self.s.circle(x, y, r, fill=lighten(color, 0.4))


# ---------------------------------------------------------------- ships

def scout(mk):
    sh = Ship(mk)
    s, p = sh.s, sh.p
    heavy = mk == 2
    # engine exhaust behind everything
    sh.plume(112, 130, 40, 96)
    if heavy:
        sh.plume(150, 90, 20, 64)
        sh.plume(150, 170, 20, 64)
    # far wing (up and back, in shadow)
    sh.part([(232, 112), (168, 58), (150, 52), (170, 50), (196, 56), (322, 108)], dark=0.35)
    # tail fin
    sh.part([(140, 116), (118, 70), (132, 64), (150, 66), (198, 110)], dark=0.2)
    # main hull
    hull = [(118, 112), (190, 98), (290, 92), (372, 98), (430, 112), (470, 126), (472, 130), (430, 140),
            (372, 150), (270, 156), (170, 154), (118, 146)]
    if heavy:
        hull = [(116, 108), (190, 92), (290, 86), (372, 92), (436, 108), (476, 124), (478, 132), (436, 144),
                (372, 156), (270, 162), (170, 160), (116, 150)]
    sh.part(hull, r=8)
    sh.edge([(130, 110), (190, 100 if not heavy else 94), (290, 94 if not heavy else 88), (370, 100 if not heavy else 94), (428, 113 if not heavy else 110)])
    sh.seam([(200, 100), (206, 152)])
    sh.seam([(300, 94), (304, 156)])
    sh.seam([(150, 132), (440, 132)], op=0.35)
    # engine block
    sh.part([(104, 110), (150, 104), (170, 112), (170, 150), (150, 156), (104, 150)], r=4)
    sh.nozzle(94, 130, 40)
    if heavy:
        for y in (90, 170):
            sh.part([(150, y - 12), (246, y - 12), (262, y), (246, y + 12), (150, y + 12)], r=6, dark=0.1 if y > 128 else 0.3)
            sh.nozzle(140, y, 22, 12)
            sh.s.rect(196, y - 3, 40, 6, rx=2, fill=p["stripe"], opacity=0.9)
        sh.part([(410, 106), (452, 112), (478, 128), (452, 144), (410, 150), (420, 128)], r=4, dark=0.15)
    # near wing (down and back, in light)
    sh.part([(226, 146), (172, 204), (150, 214), (176, 216), (214, 206), (330, 150)])
    sh.stripe([(176, 204), (196, 184), (212, 184), (196, 206)])
    sh.edge([(230, 150), (176, 204)], op=0.5)
    # markings and canopy
    sh.stripe([(230, 120), (330, 118), (336, 128), (236, 130)])
    if heavy:
        sh.stripe([(230, 134), (330, 132), (334, 138), (234, 140)], second=True)
    sh.canopy([(338, 102), (372, 90), (408, 96), (424, 110), (364, 112)])
    sh.windows(252, 140, 5, 14)
    sh.light(472, 128, AMBER["main"], 3)
    sh.light(156, 54, "#ff5a6e", 2.5)
    return s


def rogue(mk):
    sh = Ship(mk)
    s, p = sh.s, sh.p
    heavy = mk == 2
    for y in (112, 146):
        sh.plume(98, y, 28, 84 if not heavy else 100)
    # far wing: forward swept, reaching up towards the nose
    sh.part([(196, 108), (246, 104), (336, 44), (356, 40), (344, 58), (290, 112)], dark=0.35)
    if heavy:
        sh.part([(330, 36), (392, 34), (400, 44), (338, 50)], r=3, dark=0.3)
    # canards near the nose
    sh.part([(392, 112), (420, 88), (432, 88), (424, 112)], dark=0.3)
    # hull: a low wedge
    hull = [(106, 100), (170, 92), (290, 94), (392, 104), (472, 124), (476, 130), (420, 142), (300, 156),
            (170, 160), (106, 156)]
    sh.part(hull, r=6)
    sh.edge([(116, 100), (170, 94), (290, 96), (390, 106), (466, 123)])
    # top deck seen from above (three-quarter view)
    s.path(path_poly([(170, 94), (290, 96), (392, 104), (340, 112), (190, 110)]), fill=WHITE, opacity=0.25)
    sh.seam([(190, 110), (340, 112), (440, 126)])
    sh.seam([(240, 112), (244, 156)])
    # twin engines
    for y in (112, 146):
        sh.part([(100, y - 15), (190, y - 15), (206, y), (190, y + 15), (100, y + 15)], r=6, dark=0.1)
        sh.nozzle(90, y, 30, 14)
        sh.seam([(130, y - 15), (130, y + 15)], op=0.5)
    # near wing: forward swept, down towards the nose
    sh.part([(200, 150), (300, 150), (372, 210), (384, 222), (362, 222), (246, 164)])
    sh.stripe([(330, 190), (350, 190), (372, 210), (356, 212)])
    if heavy:
        sh.part([(344, 214), (412, 214), (420, 224), (352, 230)], r=3)
        s.rect(404, 217, 22, 6, rx=3, fill=STEEL["deep"], stroke=INK, stroke_width=2)
        s.rect(400, 37, 20, 5, rx=2.5, fill=STEEL["deep"], stroke=INK, stroke_width=2)
    # markings, canopy
    sh.stripe([(260, 130), (350, 126), (390, 132), (300, 136)])
    if heavy:
        sh.stripe([(180, 122), (240, 120), (244, 128), (184, 130)], second=True)
    sh.canopy([(380, 106), (410, 96), (446, 106), (458, 118), (404, 116)])
    sh.windows(270, 142, 4, 14)
    sh.light(474, 127, AMBER["main"], 3)
    sh.light(350, 42, "#ff5a6e", 2.5)
    sh.light(380, 220, "#6dfd99", 2.5)
    return s


def stalker(mk):
    sh = Ship(mk)
    s, p = sh.s, sh.p
    heavy = mk == 2
    sh.plume(66, 124, 30, 56)
    if heavy:
        sh.plume(92, 166, 22, 56)
    # long boom antenna at the nose
    s.line(440, 120, 500, 116, stroke=INK, stroke_width=7, stroke_linecap="round")
    s.line(440, 120, 500, 116, stroke=STEEL["light"], stroke_width=3, stroke_linecap="round")
    # far fin
    sh.part([(96, 112), (80, 76), (96, 72), (150, 110)], dark=0.3)
    # long slender hull
    hull = [(76, 110), (140, 104), (300, 100), (380, 104), (444, 114), (452, 122), (444, 130), (380, 140),
            (300, 144), (140, 142), (76, 138)]
    sh.part(hull, r=6)
    sh.edge([(86, 110), (140, 106), (300, 102), (378, 106), (440, 115)])
    for x in (140, 190, 240, 290, 340):
        sh.seam([(x, 103), (x + 2, 143)])
    # fuel tanks slung below
    tanks = [(150, 162, 130)] if not heavy else [(130, 160, 110), (260, 160, 110)]
    for x, y, w in tanks:
        s.line(x + 20, 142, x + 20, y, stroke=INK, stroke_width=6)
        s.line(x + w - 20, 142, x + w - 20, y, stroke=INK, stroke_width=6)
        sh.part([(x, y - 14), (x + w, y - 14), (x + w + 14, y), (x + w, y + 14), (x, y + 14), (x - 14, y)], r=10, dark=0.05)
        s.rect(x + w * 0.4, y - 14, 10, 28, fill=p["stripe"], stroke=INK, stroke_width=1.5)
        sh.edge([(x, y - 10), (x + w, y - 10)], op=0.5, width=2)
    if not heavy:
        x, y, w = 300, 162, 80
        s.line(x + 20, 142, x + 20, y, stroke=INK, stroke_width=6)
        sh.part([(x, y - 12), (x + w, y - 12), (x + w + 12, y), (x + w, y + 12), (x, y + 12), (x - 12, y)], r=9, dark=0.1)
    # sensor mast with a dish
    def dish(cx, cy, r, tilt):
        s.line(cx, cy + r * 0.9, cx - 6, 102, stroke=INK, stroke_width=8)
        s.line(cx, cy + r * 0.9, cx - 6, 102, stroke=STEEL["mid"], stroke_width=4)
        s.g(transform="rotate(%s %s %s)" % (f(tilt), f(cx), f(cy)))
        s.path("M%s %s A%s %s 0 0 0 %s %s Z" % (f(cx - r), f(cy), f(r), f(r * 0.55), f(cx + r), f(cy)),
               fill=sh.hull_fill(cy, cy + r * 0.55), stroke=INK, stroke_width=LINE, stroke_linejoin="round")
        s.ellipse(cx, cy, r, r * 0.22, fill=STEEL["deep"], stroke=INK, stroke_width=2.5)
        s.line(cx, cy, cx, cy - r * 0.7, stroke=INK, stroke_width=3)
        s.end()
        sh.light(cx, cy - r * 0.7 - 2, AMBER["main"], 3)
    dish(250, 62, 34, -18)
    if heavy:
        dish(330, 72, 22, 14)
        # extra sensor array along the spine
        for i in range(5):
            s.rect(140 + i * 16, 90, 8, 12, rx=2, fill=STEEL["mid"], stroke=INK, stroke_width=2)
    # engine
    sh.part([(70, 108), (120, 106), (124, 142), (70, 140)], r=4, dark=0.1)
    sh.nozzle(58, 124, 32, 14)
    if heavy:
        sh.part([(94, 154), (150, 154), (156, 178), (94, 178)], r=4, dark=0.2)
        sh.nozzle(84, 166, 22, 12)
    # small near wing
    sh.part([(150, 136), (112, 176), (130, 180), (214, 140)])
    sh.stripe([(300, 118), (420, 116), (430, 122), (300, 124)])
    if heavy:
        sh.stripe([(300, 128), (410, 126), (416, 131), (300, 133)], second=True)
    sh.canopy([(384, 106), (412, 100), (436, 110), (440, 118), (396, 116)])
    sh.windows(176, 126, 6, 18)
    sh.light(500, 116, "#ff5a6e", 2.5)
    return s


def raider(mk):
    sh = Ship(mk)
    s, p = sh.s, sh.p
    heavy = mk == 2
    for y in ((104, 154) if not heavy else (96, 128, 160)):
        sh.plume(92, y, 30, 80)
    # cannons: long barrels forward, drawn first so the hull covers their roots
    barrels = [(150, 464, 8)] if not heavy else [(150, 476, 8), (176, 470, 7)]
    for y, x1, w in barrels:
        s.rect(330, y - w / 2, x1 - 330, w, rx=w / 2, fill=STEEL["deep"], stroke=INK, stroke_width=2.5)
        s.rect(x1 - 26, y - w / 2 - 3, 26, w + 6, rx=3, fill=STEEL["mid"], stroke=INK, stroke_width=2.5)
    # far wing
    sh.part([(200, 100), (176, 46), (196, 40), (238, 44), (300, 100)], r=3, dark=0.35)
    # angular armoured hull
    hull = [(100, 92), (190, 80), (330, 82), (420, 102), (458, 124), (430, 146), (330, 168), (190, 172), (100, 166)]
    sh.part(hull, r=5)
    sh.edge([(110, 92), (190, 82), (328, 84), (416, 103)])
    # armour plates
    for x0, x1 in ((190, 250), (256, 316), (322, 382)):
        s.path(path_poly([(x0, 96), (x1, 98), (x1 - 4, 130), (x0 + 4, 130)]), fill=WHITE, opacity=0.12, stroke=p["panel"],
               stroke_width=1.5)
    sh.seam([(120, 136), (430, 136)], op=0.45)
    # engines
    for y in ((104, 154) if not heavy else (96, 128, 160)):
        h = 30 if not heavy else 26
        sh.part([(96, y - h / 2), (170, y - h / 2), (184, y), (170, y + h / 2), (96, y + h / 2)], r=5, dark=0.15)
        sh.nozzle(86, y, h, 14)
    # gun turret on top
    def turret(cx, cy, r, gun_y):
        s.rect(cx, gun_y - 4, 110, 8, rx=4, fill=STEEL["deep"], stroke=INK, stroke_width=2.5)
        s.rect(cx + 86, gun_y - 6, 24, 12, rx=3, fill=STEEL["mid"], stroke=INK, stroke_width=2.5)
        s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(cx - r), f(cy), f(r), f(r * 0.8), f(cx + r), f(cy)),
               fill=sh.hull_fill(cy - r, cy), stroke=INK, stroke_width=LINE, stroke_linejoin="round")
        s.rect(cx - r - 4, cy - 4, 2 * r + 8, 8, rx=3, fill=p["trim"], stroke=INK, stroke_width=2)
        sh.light(cx - r * 0.3, cy - r * 0.45, AMBER["light"], 2.5)
    turret(300, 84, 30, 68)
    if heavy:
        turret(220, 82, 24, 70)
        # missile pods under the hull
        for i in range(3):
            x = 200 + i * 48
            s.rect(x, 172, 40, 14, rx=7, fill=sh.hull_fill(172, 186, 0.1), stroke=INK, stroke_width=2.5)
            s.path(path_poly([(x + 40, 173), (x + 50, 179), (x + 40, 185)]), fill="#ff5a3c", stroke=INK, stroke_width=2)
    # near wing: short and thick with a weapon hardpoint
    sh.part([(210, 160), (186, 214), (204, 222), (250, 222), (310, 166)], r=3)
    s.rect(232, 210, 60, 10, rx=5, fill=STEEL["deep"], stroke=INK, stroke_width=2.5)
    sh.stripe([(196, 206), (214, 180), (232, 180), (218, 208)])
    # markings, canopy
    sh.stripe([(200, 140), (380, 140), (392, 148), (206, 150)])
    if heavy:
        sh.stripe([(140, 112), (180, 110), (176, 126), (136, 128)], second=True)
    sh.canopy([(388, 104), (418, 100), (446, 116), (450, 124), (404, 122)], r=4)
    sh.windows(220, 156, 6, 16, 7, 4)
    sh.light(458, 124, AMBER["main"], 3)
    sh.light(190, 44, "#ff5a6e", 2.5)
    return s


def overlord(mk):
    sh = Ship(mk)
    s, p = sh.s, sh.p
    heavy = mk == 2
    banks = (86, 118, 150, 182) if not heavy else (78, 106, 134, 162, 190)
    for y in banks:
        sh.plume(54, y, 26, 50)
    # far dorsal spine / towers
    sh.part([(150, 76), (200, 40), (250, 36), (262, 76)], r=4, dark=0.35)
    if heavy:
        sh.part([(300, 78), (330, 50), (372, 50), (380, 84)], r=4, dark=0.35)
    # main hull: a long layered wedge filling the frame
    hull = [(60, 70), (180, 62), (330, 72), (440, 100), (500, 124), (500, 134), (440, 160), (330, 196),
            (180, 210), (60, 202)]
    if heavy:
        hull = [(58, 62), (180, 54), (340, 66), (446, 96), (506, 122), (506, 136), (446, 164), (340, 204),
                (180, 218), (58, 210)]
    sh.part(hull, r=8)
    top_y = 64 if not heavy else 56
    sh.edge([(70, top_y + 6), (180, top_y), (328, top_y + 10), (436, top_y + 38)])
    # deck layers
    layer1 = [(80, 96), (330, 96), (470, 124)]
    layer2 = [(80, 150), (330, 152), (470, 134)]
    sh.seam(layer1, op=0.6, width=2.5)
    sh.seam(layer2, op=0.6, width=2.5)
    s.path(path_poly([(80, 96), (330, 96), (470, 124), (470, 134), (330, 152), (80, 150)]), fill=WHITE, opacity=0.1)
    for x in (130, 190, 250, 310, 370):
        sh.seam([(x, 70 if x < 330 else 80), (x, 96)], op=0.45)
        sh.seam([(x, 152), (x, 200 if x < 330 else 186)], op=0.45)
    # hangar bay
    s.rect(210, 160, 90, 26, rx=4, fill=STEEL["black"], stroke=INK, stroke_width=2.5)
    s.rect(214, 164, 82, 18, rx=2, fill=s.linear(0, 164, 0, 182, [(0, AMBER["light"], 0.9), (1, AMBER["deep"], 0.6)]))
    for i in range(4):
        s.line(224 + i * 20, 164, 224 + i * 20, 182, stroke=STEEL["black"], stroke_width=2)
    # bridge tower
    tower = [(250, 72), (270, 30), (340, 26), (356, 34), (352, 76)]
    if heavy:
        tower = [(410, 98), (424, 56), (470, 52), (480, 60), (470, 108)]
    sh.part([(232, 70), (258, 40), (330, 36), (346, 44), (350, 74)], r=4, dark=0.05)
    s.rect(266, 46, 70, 8, rx=2, fill=p["glass"][1], stroke=INK, stroke_width=2)
    sh.edge([(262, 42), (328, 38)], op=0.6, width=2)
    if heavy:
        sh.part(tower, r=4, dark=0.1)
        s.rect(428, 64, 40, 7, rx=2, fill=p["glass"][1], stroke=INK, stroke_width=2)
        # dorsal turrets
        for cx in (140, 190):
            s.rect(cx, 48, 44, 6, rx=3, fill=STEEL["deep"], stroke=INK, stroke_width=2)
            s.path("M%s 58 A16 12 0 0 1 %s 58 Z" % (f(cx - 16), f(cx + 16)), fill=sh.hull_fill(46, 58), stroke=INK,
                   stroke_width=2.5)
    # engine banks
    for y in banks:
        h = 26 if not heavy else 24
        sh.part([(56, y - h / 2), (110, y - h / 2), (118, y), (110, y + h / 2), (56, y + h / 2)], r=4, dark=0.2)
        sh.nozzle(48, y, h, 12)
    # markings and lights
    sh.stripe([(130, 104), (320, 104), (330, 112), (136, 112)])
    sh.stripe([(130, 138), (320, 140), (326, 146), (136, 144)], second=heavy)
    sh.windows(140, 120, 10, 18, 8, 4)
    sh.windows(360, 118, 4, 16, 7, 4)
    sh.windows(150, 78, 6, 22, 6, 3)
    sh.canopy([(440, 112), (474, 118), (492, 126), (470, 130), (440, 126)], r=3)
    sh.light(500, 129, AMBER["main"], 3)
    sh.light(200, 40, "#ff5a6e", 3)
    sh.light(180, 208 if not heavy else 216, "#6dfd99", 3)
    return s


DESC = {
    "scout": "Scout: small fast dart, one big engine",
    "rogue": "Rogue: agile wedge with forward-swept wings and twin engines",
    "stalker": "Stalker: long-range hull with a sensor dish and slung fuel tanks",
    "raider": "Raider: armoured gunship with a turret and forward cannons",
    "overlord": "Overlord: capital ship with a bridge tower, hangar bay and four engine banks",
}


def build(add):
    for name, fn in (("scout", scout), ("rogue", rogue), ("stalker", stalker), ("raider", raider),
                     ("overlord", overlord)):
        add("ships/%s_1.svg" % name, fn(1), DESC[name] + " (starting fleet, light steel with amber marks)")
        add("ships/%s_2.svg" % name, fn(2), DESC[name] + ", heavier second-half build (gunmetal, violet trim, extra engines and armament)")
