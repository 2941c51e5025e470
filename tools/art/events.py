"""Event pictures (640 x 360): small scenes shared across the random and story events."""

import math
import random

from svglib import (Svg, AMBER, HIVE, SPACE, STEEL, ALARM, GOOD, INK, WHITE, f, mix, lighten, darken, rounded_poly,
                    path_poly, regular, polar, star_points)
import scenery
import icons

W, H = 640, 360


def space(s, seed, top="#05071c", bottom="#15104a", neb=None, nstars=160, strength=0.4):
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, top), (1, bottom)]))
    if neb:
        s.nebula(seed, W / 2, H / 2, W * 1.1, H * 1.1, neb, blobs=7, strength=strength)
    s.stars(seed + 1, nstars, 0, 0, W, H)


def interior(s, wall="#141a44", light=AMBER["main"]):
    """A room of the ship: wall panels, ribs, a floor and warm ceiling lights."""
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, lighten(wall, 0.08)), (1, darken(wall, 0.5))]))
    for x in range(0, W + 1, 160):
        s.rect(x - 9, 0, 18, H, fill=s.linear(x - 9, 0, x + 9, 0, [(0, "#232b5c"), (0.5, "#3a4580"), (1, "#161c46")]))
    for x in range(0, W, 160):
        s.rect(x + 20, 40, 120, 180, rx=10, fill="#0e1336", stroke="#2a3470", stroke_width=2)
    s.path("M0 290 L640 290 L640 360 L0 360 Z", fill=s.linear(0, 290, 0, 360, [(0, "#1d2350"), (1, "#080a20")]))
    s.line(0, 290, 640, 290, stroke="#5d6fbf", stroke_width=2, opacity=0.6)
    for x in (80, 240, 400, 560):
        s.rect(x - 30, 6, 60, 8, rx=4, fill=lighten(light, 0.3))
        s.glow(x, 14, 70, light, 0.35, ry=40)


def vignette(s):
    s.rect(0, 0, W, H, fill=s.radial(W / 2, H / 2, 380, [(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.55)]))


def person(s, x, y, scale=1.0, facing=1, rim=AMBER["main"], arm_up=False, body="#0a0d24"):
    """A crew member in silhouette with a rim of light."""
    s.g(transform="translate(%s %s) scale(%s %s)" % (f(x), f(y), f(scale * facing), f(scale)))
    torso = "M-34 120 C-36 60 -30 30 -18 22 L18 22 C30 30 36 60 34 120 Z"
    s.path(torso, fill=body, stroke=rim, stroke_width=3, stroke_linejoin="round")
    if arm_up:
        s.path("M18 30 C40 20 52 0 58 -26", fill="none", stroke=body, stroke_width=16, stroke_linecap="round")
        s.path("M18 30 C40 20 52 0 58 -26", fill="none", stroke=rim, stroke_width=2, stroke_linecap="round", opacity=0.8)
        s.circle(58, -30, 9, fill=body, stroke=rim, stroke_width=2)
    else:
        s.path("M22 34 C34 60 36 80 30 100", fill="none", stroke=rim, stroke_width=2, opacity=0.7)
    s.path("M-10 22 L-8 8 L8 8 L10 22 Z", fill=body)
    s.circle(0, -8, 20, fill=body, stroke=rim, stroke_width=3)
    s.path("M8 -16 C16 -12 18 -4 16 4", fill="none", stroke=lighten(rim, 0.4), stroke_width=2.5, opacity=0.9)
    s.end()


# ---------------------------------------------------------------- the scenes

def e01():  # derelict hulk
    s = Svg(W, H)
    space(s, 10, neb=["#2a3a8c", "#3a2780"])
    scenery.wreck(s, 330, 180, 1.55, -8)
    s.glow(470, 120, 60, "#8fb4ff", 0.2)
    scenery.tiny_ship(s, 520, 300, 0.9, 200)
    vignette(s)
    return s


def e02():  # asteroid field
    s = Svg(W, H)
    space(s, 20, neb=["#3a2780", "#2a3a8c"])
    scenery.asteroid_field(s, 21, -20, -20, 680, 400, 26, 6, 30)
    scenery.tiny_ship(s, 330, 190, 1.3, -10)
    scenery.asteroid(s, 90, 290, 70, 22)
    scenery.asteroid(s, 560, 60, 46, 23)
    vignette(s)
    return s


def e03():  # drifting trader
    s = Svg(W, H)
    space(s, 30, neb=["#2a3a8c", "#13406e"])
    scenery.freighter(s, 330, 170, 2.0, -6)
    for k in range(3):
        s.path("M%s 120 A%s %s 0 0 1 %s 120" % (f(470 - k * 14), f(20 + k * 14), f(20 + k * 14), f(470 + (20 + k * 14) * 2 - k * 14)),
               fill="none", stroke=AMBER["light"], stroke_width=3, opacity=0.7 - k * 0.2)
    scenery.tiny_ship(s, 110, 280, 1.0, -20)
    vignette(s)
    return s


def e04():  # pirate raider
    s = Svg(W, H)
    space(s, 40, top="#12040c", bottom="#2a0a1c", neb=["#6a1030", "#3a0a28"])
    scenery.pirate(s, 400, 170, 2.6, 185)
    scenery.pirate(s, 540, 90, 1.3, 190)
    scenery.pirate(s, 560, 270, 1.1, 175)
    for y in (150, 196):
        s.line(300, y, 40, y + (y - 173) * 0.6, stroke=ALARM, stroke_width=3, opacity=0.6, stroke_linecap="round")
    scenery.tiny_ship(s, 90, 180, 1.2, 0)
    vignette(s)
    return s


def e05():  # Hive swarm
    s = Svg(W, H)
    space(s, 50, top="#020a0c", bottom="#06201c", neb=[HIVE["deep"], "#0b4a5a"])
    scenery.hive_swarm(s, 51, 240, 20, 420, 320, 22, scale=1.3, rot=190)
    scenery.hive_ship(s, 420, 190, 2.4, 190)
    scenery.tiny_ship(s, 110, 200, 1.0, 180)
    vignette(s)
    return s


def e06():  # Hive spore cloud
    s = Svg(W, H)
    space(s, 60, top="#031010", bottom="#0a2a24", neb=[HIVE["deep"], HIVE["main"], "#0b4a5a"], strength=0.5)
    rnd = random.Random(61)
    for _ in range(26):
        scenery.hive_spore(s, rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(4, 16), op=rnd.uniform(0.4, 0.9))
    scenery.tiny_ship(s, 320, 190, 1.4, -5)
    s.rect(0, 0, W, H, fill=HIVE["main"], opacity=0.08)
    vignette(s)
    return s


def e07():  # nebula
    s = Svg(W, H)
    space(s, 70, top="#0a0626", bottom="#1a0a3a")
    s.nebula(71, 320, 180, 700, 380, ["#ff6ad5", "#8f6fe0", "#5b7cff", "#ff9f6a"], blobs=12, strength=0.5)
    s.nebula(72, 400, 160, 300, 200, ["#ffd2f0", "#b9a6ff"], blobs=5, strength=0.35)
    s.stars(73, 60, 0, 0, W, H, rmin=1, rmax=2.4, bright=0.3)
    scenery.tiny_ship(s, 200, 250, 1.0, -15)
    vignette(s)
    return s


def e08():  # gravity anomaly
    s = Svg(W, H)
    space(s, 80, top="#05041a", bottom="#140a36")
    cx, cy = 340, 170
    for k in range(9, 0, -1):
        s.ellipse(cx, cy, 30 + k * 30, 12 + k * 12, fill="none", stroke=mix("#b27cff", "#5b7cff", k / 9.0), stroke_width=2.5,
                  opacity=0.18 + 0.06 * (9 - k), transform="rotate(-12 %s %s)" % (cx, cy))
    rnd = random.Random(81)
    for _ in range(14):
        a = rnd.uniform(0, 360)
        r0 = rnd.uniform(120, 280)
        x0, y0 = polar(cx, cy, r0, a)
        x1, y1 = polar(cx, cy, r0 * 0.5, a + 50)
        x2, y2 = polar(cx, cy, r0 * 0.35, a + 110)
        s.path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(x1), f(y1), f(x2), f(y2)), fill="none", stroke="#e0d4ff",
               stroke_width=1.5, opacity=0.5)
    s.glow(cx, cy, 90, "#b27cff", 0.6)
    s.circle(cx, cy, 16, fill="#050410", stroke="#e0d4ff", stroke_width=2)
    scenery.tiny_ship(s, 110, 290, 1.0, -30)
    vignette(s)
    return s


def e09():  # distress beacon
    s = Svg(W, H)
    space(s, 90, neb=["#2a3a8c", "#3a2780"])
    cx, cy = 330, 180
    for k in range(5):
        s.circle(cx, cy, 40 + k * 36, fill="none", stroke=ALARM, stroke_width=4 - k * 0.6, opacity=0.65 - k * 0.12)
    s.rect(cx - 26, cy - 16, 52, 32, rx=10, fill=s.linear(0, cy - 16, 0, cy + 16, [(0, STEEL["light"]), (1, STEEL["deep"])]),
           stroke=INK, stroke_width=3)
    s.line(cx, cy - 16, cx, cy - 44, stroke=INK, stroke_width=4)
    s.glow(cx, cy - 48, 30, ALARM, 0.9)
    s.circle(cx, cy - 48, 6, fill="#ffd0d6")
    for x in (cx - 14, cx, cx + 14):
        s.rect(x - 4, cy - 4, 8, 8, rx=2, fill=AMBER["light"])
    vignette(s)
    return s


def e10():  # abandoned station
    s = Svg(W, H)
    space(s, 100, neb=["#2a3a8c", "#1d2463"])
    s.planet(560, 380, 200, "#4a5a8a", "#05081c", lit_from=(-0.6, -0.8))
    scenery.station(s, 300, 170, 1.4, lit=False)
    s.circle(300 + 105, 170 + 38, 4, fill=AMBER["light"])
    s.glow(300 + 105, 170 + 38, 12, AMBER["main"], 0.6)
    vignette(s)
    return s


def e11():  # solar flare
    s = Svg(W, H)
    s.rect(0, 0, W, H, fill=s.linear(0, 0, W, 0, [(0, "#1a0608"), (1, "#05040e")]))
    s.stars(111, 80, 300, 0, W, H)
    s.glow(-80, 180, 420, "#ff6a1c", 0.55)
    s.circle(-120, 180, 300, fill=s.radial(-120, 180, 300, [(0, "#fff6e0"), (0.75, "#ffd27a"), (1, "#ff7a2b")]))
    for k, (a0, a1, r) in enumerate(((-30, 10, 140), (15, 45, 100))):
        x0, y0 = polar(-120, 180, 296, a0)
        x1, y1 = polar(-120, 180, 296, a1)
        cx, cy = polar(-120, 180, 296 + r * 1.6, (a0 + a1) / 2)
        s.path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(cx), f(cy), f(x1), f(y1)), fill="none", stroke="#ffb347",
               stroke_width=18 - k * 5, stroke_linecap="round", opacity=0.85)
        s.path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(cx), f(cy), f(x1), f(y1)), fill="none", stroke="#fff0c0",
               stroke_width=5, stroke_linecap="round")
    s.rect(0, 0, W, H, fill=s.linear(0, 0, W, 0, [(0, "#ffb347", 0.25), (0.6, "#ffb347", 0)]))
    scenery.tiny_ship(s, 470, 200, 1.5, 10)
    vignette(s)
    return s


def e12():  # comet
    s = Svg(W, H)
    space(s, 120, neb=["#13406e", "#2a3a8c"])
    scenery.comet(s, 360, 170, 420, 200)
    s.glow(360, 170, 90, "#bfe8ff", 0.25)
    scenery.tiny_ship(s, 200, 280, 0.9, -20)
    vignette(s)
    return s


def e13():  # ice moon
    s = Svg(W, H)
    space(s, 130, top="#061426", bottom="#102a44")
    cx, cy, r = 330, 250, 190
    s.planet(cx, cy, r, "#f4fbff", "#40608a", lit_from=(-0.5, -0.8), atmosphere="#cfe8ff")
    rnd = random.Random(131)
    for _ in range(9):
        x0 = cx + rnd.uniform(-150, 150)
        y0 = cy + rnd.uniform(-150, -20)
        pts_ = [(x0, y0)]
        for _ in range(3):
            pts_.append((pts_[-1][0] + rnd.uniform(-30, 30), pts_[-1][1] + rnd.uniform(-10, 20)))
        s.polyline(pts_, fill="none", stroke="#6a9ac8", stroke_width=2, opacity=0.7)
    for a in (-118, -64):
        bx, by = polar(cx, cy, r - 4, a)
        tx, ty = polar(cx, cy, r + 120, a)
        lx, ly = polar(tx, ty, 34, a - 90)
        rx, ry = polar(tx, ty, 34, a + 90)
        s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            f(polar(bx, by, 5, a - 90)[0]), f(polar(bx, by, 5, a - 90)[1]), f(polar(bx, by, 50, a - 20)[0]),
            f(polar(bx, by, 50, a - 20)[1]), f(lx), f(ly), f(rx), f(ry), f(polar(bx, by, 50, a + 20)[0]),
            f(polar(bx, by, 50, a + 20)[1]), f(polar(bx, by, 5, a + 90)[0]), f(polar(bx, by, 5, a + 90)[1])),
               fill=s.linear(bx, by, tx, ty, [(0, WHITE, 0.7), (0.6, "#dff4ff", 0.25), (1, WHITE, 0)]))
        for k in range(8):
            px, py = polar(bx, by, 20 + k * 12, a + rnd.uniform(-14, 14))
            s.circle(px, py, rnd.uniform(1.2, 2.6), fill=WHITE, opacity=0.8 - k * 0.08)
        s.glow(bx, by, 18, WHITE, 0.6)
    scenery.tiny_ship(s, 520, 100, 1.0, 200)
    vignette(s)
    return s


def e14():  # gas giant
    s = Svg(W, H)
    space(s, 140, neb=["#3a2780"])
    s.planet(390, 200, 240, "#ffd0a0", "#4a1a10", lit_from=(-0.7, -0.4), atmosphere="#ffc080",
             bands=[(-0.75, "#c06a40", 0.45), (-0.45, "#ffe0b8", 0.45), (-0.15, "#a04a30", 0.45), (0.15, "#f0c090", 0.4),
                    (0.45, "#903a28", 0.45), (0.72, "#e0a070", 0.4)], seed=141)
    s.ellipse(330, 250, 40, 18, fill="#a03020", opacity=0.6)
    scenery.tiny_ship(s, 100, 100, 1.1, -10)
    vignette(s)
    return s


def e15():  # wormhole
    s = Svg(W, H)
    space(s, 150, top="#04031a", bottom="#10082e")
    cx, cy = 330, 180
    for k in range(14, 0, -1):
        t = k / 14.0
        s.ellipse(cx + (1 - t) * 20, cy, 20 + t * 260, 10 + t * 140, fill="none",
                  stroke=mix("#ffffff", mix("#6fd6ff", "#b27cff", t), min(1.0, t * 1.3)), stroke_width=2 + t * 4,
                  opacity=0.25 + (1 - t) * 0.6, transform="rotate(%s %s %s)" % (f(k * 9), cx, cy))
    s.glow(cx + 20, cy, 70, WHITE, 0.9)
    scenery.tiny_ship(s, 120, 290, 1.0, -25)
    vignette(s)
    return s


def e16():  # alien ruins
    s = Svg(W, H)
    space(s, 160, neb=["#3a2780", "#5b3aa6"])
    s.path("M0 360 L0 300 C120 270 200 280 320 290 C440 300 520 270 640 280 L640 360 Z",
           fill=s.linear(0, 270, 0, 360, [(0, "#3a3048"), (1, "#120c1a")]), stroke=INK, stroke_width=3)
    # a broken ring gate with glyph panels
    cx, cy = 330, 180
    s.path("M%s %s A120 120 0 1 1 %s %s" % (f(cx - 100), f(cy + 66), f(cx + 104), f(cy + 60)), fill="none", stroke=INK,
           stroke_width=34)
    s.path("M%s %s A120 120 0 1 1 %s %s" % (f(cx - 100), f(cy + 66), f(cx + 104), f(cy + 60)), fill="none",
           stroke=s.linear(0, 60, 0, 300, [(0, "#8a7aa0"), (1, "#3a2e4a")]), stroke_width=26)
    for k in range(9):
        a = 150 + k * 28
        x, y = polar(cx, cy, 120, a)
        s.rect(x - 6, y - 6, 12, 12, fill=HIVE["light"] if k % 3 == 0 else "#b27cff", opacity=0.8,
               transform="rotate(%s %s %s)" % (f(a), f(x), f(y)))
    s.glow(cx, cy, 110, "#b27cff", 0.3)
    for x, h in ((120, 70), (150, 40), (520, 90), (560, 50)):
        s.path(path_poly([(x - 14, 290), (x - 10, 290 - h), (x + 4, 290 - h - 10), (x + 14, 290)]), fill="#4a3e5a", stroke=INK,
               stroke_width=2)
    vignette(s)
    return s


def mine(s, x, y, r):
    for a in range(0, 360, 45):
        x1, y1 = polar(x, y, r * 1.55, a)
        s.line(x, y, x1, y1, stroke=INK, stroke_width=r * 0.38, stroke_linecap="round")
        s.line(x, y, x1, y1, stroke=STEEL["mid"], stroke_width=r * 0.2, stroke_linecap="round")
    s.circle(x, y, r, fill=s.radial(x - r * 0.3, y - r * 0.3, r * 1.6, [(0, STEEL["light"]), (1, STEEL["black"])]), stroke=INK,
             stroke_width=max(1.0, r * 0.12))
    s.glow(x, y, r * 1.4, ALARM, 0.6)
    s.circle(x, y, r * 0.28, fill="#ffd0d6")


def e17():  # minefield
    s = Svg(W, H)
    space(s, 170, top="#0a0418", bottom="#200a24")
    rnd = random.Random(171)
    for _ in range(12):
        mine(s, rnd.uniform(20, 620), rnd.uniform(20, 340), rnd.uniform(6, 14))
    mine(s, 420, 150, 34)
    mine(s, 200, 260, 24)
    scenery.tiny_ship(s, 120, 120, 1.0, 10)
    vignette(s)
    return s


def crate(s, x, y, w, h, rot, color, open_=False):
    s.g(transform="rotate(%s %s %s)" % (f(rot), f(x), f(y)))
    s.rect(x - w / 2, y - h / 2, w, h, rx=4, fill=s.linear(0, y - h / 2, 0, y + h / 2, [(0, lighten(color, 0.3)), (1, darken(color, 0.5))]),
           stroke=INK, stroke_width=3)
    for k in (1, 2):
        s.line(x - w / 2 + w * k / 3, y - h / 2 + 4, x - w / 2 + w * k / 3, y + h / 2 - 4, stroke=darken(color, 0.6), stroke_width=2)
    s.rect(x - w / 2 + 6, y - h / 2 + 6, w * 0.3, 8, rx=2, fill=AMBER["main"])
    if open_:
        s.path(path_poly([(x - w / 2, y - h / 2), (x - w / 2 - 10, y - h / 2 - 26), (x + w / 2 - 10, y - h / 2 - 26), (x + w / 2, y - h / 2)]),
               fill=darken(color, 0.2), stroke=INK, stroke_width=3)
        s.glow(x, y - h / 2, 30, AMBER["light"], 0.6)
    s.end()


def e18():  # cargo pods
    s = Svg(W, H)
    space(s, 180, neb=["#2a3a8c", "#3a2780"])
    crate(s, 200, 170, 110, 70, -14, "#4a7ab0")
    crate(s, 360, 220, 90, 60, 20, "#b06a4a", open_=True)
    crate(s, 480, 120, 80, 54, -30, "#5a9a6a")
    crate(s, 90, 280, 60, 40, 40, "#8a6ab0")
    crate(s, 560, 290, 56, 38, 10, "#4a7ab0")
    vignette(s)
    return s


def hull_plate(s):
    s.rect(0, 0, W, H, fill=s.linear(0, 0, 0, H, [(0, "#3a4468"), (1, "#161b36")]))
    for y in range(0, H, 90):
        s.line(0, y, W, y, stroke=INK, stroke_width=3, opacity=0.6)
        for x in range(20, W, 60):
            s.circle(x, y + 10, 3, fill="#8a96c0", opacity=0.7)
    for x in range(0, W, 213):
        s.line(x, 0, x, H, stroke=INK, stroke_width=3, opacity=0.5)


def e19():  # engine failure
    s = Svg(W, H)
    space(s, 190, nstars=120)
    # close view of a big engine bell, sputtering
    s.path("M640 60 L360 90 L300 70 L300 290 L360 270 L640 300 Z", fill=s.linear(0, 60, 0, 300, [(0, STEEL["light"]), (0.5, STEEL["mid"]), (1, STEEL["deep"])]),
           stroke=INK, stroke_width=4, stroke_linejoin="round")
    s.path("M300 70 L220 40 L220 320 L300 290 Z", fill=s.linear(0, 40, 0, 320, [(0, STEEL["mid"]), (1, STEEL["black"])]),
           stroke=INK, stroke_width=4, stroke_linejoin="round")
    s.ellipse(220, 180, 26, 140, fill="#1a1020", stroke=INK, stroke_width=4)
    s.ellipse(220, 180, 14, 80, fill=s.radial(220, 180, 80, [(0, "#ff8a4c", 0.8), (1, "#3a1020", 0.2)]))
    rnd = random.Random(191)
    for _ in range(5):
        x, y = rnd.uniform(80, 200), rnd.uniform(110, 250)
        s.glow(x, y, rnd.uniform(30, 60), "#5a5a6a", 0.45)
    for _ in range(14):
        a = rnd.uniform(140, 220)
        x0, y0 = 230, rnd.uniform(120, 240)
        x1, y1 = polar(x0, y0, rnd.uniform(30, 90), a)
        s.line(x0, y0, x1, y1, stroke="#ffd27a", stroke_width=2, stroke_linecap="round", opacity=0.9)
    s.rect(420, 150, 140, 60, rx=6, fill="#1a2036", stroke=INK, stroke_width=3)
    for i in range(4):
        s.rect(432 + i * 32, 166, 22, 28, rx=3, fill=ALARM if i < 3 else "#3a1020")
    vignette(s)
    return s


def e20():  # hull breach
    s = Svg(W, H)
    hull_plate(s)
    hole = rounded_poly([(300, 110), (350, 130), (390, 110), (400, 170), (440, 200), (380, 230), (360, 270), (320, 230),
                         (270, 250), (280, 200), (240, 170), (290, 160)], 4)
    s.path(hole, fill="#020310", stroke="#ffb070", stroke_width=3)
    s.stars(201, 20, 270, 130, 400, 240, rmax=1.5)
    for k in range(6):
        a = -90 + k * 60 + 20
        x1, y1 = polar(330, 190, 150, a)
        s.path("M330 190 L%s %s" % (f(x1), f(y1)), stroke=INK, stroke_width=4, opacity=0.8)
    rnd = random.Random(202)
    for _ in range(12):
        x, y = 330 + rnd.uniform(-70, 70), 190 + rnd.uniform(-60, 60)
        s.glow(x, y, rnd.uniform(20, 46), "#dfe8ff", 0.35)
    for _ in range(10):
        x0, y0 = 330 + rnd.uniform(-80, 80), 190 + rnd.uniform(-70, 70)
        a = rnd.uniform(0, 360)
        s.line(x0, y0, *polar(x0, y0, rnd.uniform(10, 30), a), stroke="#ffd27a", stroke_width=2, stroke_linecap="round")
    s.rect(20, 20, 120, 40, rx=6, fill=ALARM, opacity=0.85, stroke=INK, stroke_width=3)
    s.rect(34, 34, 92, 12, rx=4, fill="#ffd0d6", opacity=0.8)
    vignette(s)
    return s


def e21():  # crew argument
    s = Svg(W, H)
    interior(s)
    s.glow(320, 200, 160, ALARM, 0.25)
    person(s, 220, 160, 1.15, 1, rim=AMBER["main"], arm_up=True)
    person(s, 430, 170, 1.05, -1, rim="#6fd6ff")
    for k in range(3):
        x = 320 + (k - 1) * 14
        s.polyline([(x, 60 + k * 6), (x + 10, 80 + k * 6), (x - 4, 92 + k * 6), (x + 8, 118 + k * 6)], fill="none", stroke=ALARM,
                   stroke_width=4, stroke_linecap="round", stroke_linejoin="round", opacity=0.85)
    vignette(s)
    return s


def e22():  # medical bay
    s = Svg(W, H)
    interior(s, wall="#12224a", light="#cfe8ff")
    s.rect(120, 210, 360, 40, rx=18, fill=s.linear(0, 210, 0, 250, [(0, STEEL["pale"]), (1, STEEL["mid"])]), stroke=INK, stroke_width=3)
    s.rect(150, 250, 20, 40, fill=STEEL["dark"])
    s.rect(430, 250, 20, 40, fill=STEEL["dark"])
    s.path("M120 210 C140 150 460 150 480 210 Z", fill="#9fe6ff", opacity=0.25, stroke="#cfe8ff", stroke_width=2)
    s.rect(500, 70, 120, 90, rx=8, fill="#061020", stroke=INK, stroke_width=3)
    s.polyline([(510, 118), (536, 118), (546, 92), (560, 140), (572, 108), (580, 118), (610, 118)], fill="none", stroke=GOOD,
               stroke_width=3, stroke_linejoin="round")
    s.rect(54, 60, 64, 64, rx=10, fill=WHITE, stroke=INK, stroke_width=3)
    s.path("M86 70 V114 M64 92 H108", stroke=ALARM, stroke_width=12)
    vignette(s)
    return s


def leaf(s, x, y, size, ang, col):
    s.g(transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(ang)))
    s.path("M0 0 C%s %s %s %s %s 0 C%s %s %s %s 0 0 Z" % (f(size * 0.3), f(-size * 0.35), f(size * 0.7), f(-size * 0.35), f(size),
                                                          f(size * 0.7), f(size * 0.35), f(size * 0.3), f(size * 0.35)),
           fill=col, stroke=INK, stroke_width=1.5)
    s.end()


def e23():  # hydroponics
    s = Svg(W, H)
    interior(s, wall="#161640", light="#d08aff")
    rnd = random.Random(231)
    for row, y in enumerate((120, 230)):
        s.rect(40, y, 560, 18, rx=4, fill=STEEL["dark"], stroke=INK, stroke_width=2)
        s.rect(40, y - 96, 560, 6, fill="#d08aff", opacity=0.8)
        s.glow(320, y - 90, 300, "#d08aff", 0.18, ry=40)
        for k in range(12):
            x = 62 + k * 46
            for j in range(4):
                leaf(s, x, y, rnd.uniform(18, 30), -90 + rnd.uniform(-60, 60), rnd.choice(["#6ad04a", "#9ce86a", "#3a9a3a"]))
            if rnd.random() < 0.35:
                s.circle(x + 4, y - 20, 5, fill="#ff8a4c", stroke=INK, stroke_width=1.5)
    vignette(s)
    return s


def e24():  # air recycler
    s = Svg(W, H)
    interior(s, wall="#10204a", light="#9fe6ff")
    cx, cy = 320, 160
    s.circle(cx, cy, 110, fill="#070c24", stroke=STEEL["mid"], stroke_width=10)
    s.circle(cx, cy, 110, fill="none", stroke=INK, stroke_width=3)
    for k in range(6):
        a = k * 60
        p1 = polar(cx, cy, 16, a - 12)
        p2 = polar(cx, cy, 96, a - 4)
        p3 = polar(cx, cy, 96, a + 24)
        s.path("M%s %s L%s %s A96 96 0 0 1 %s %s Z" % (f(p1[0]), f(p1[1]), f(p2[0]), f(p2[1]), f(p3[0]), f(p3[1])),
               fill=s.linear(0, cy - 96, 0, cy + 96, [(0, STEEL["light"]), (1, STEEL["dark"])]), stroke=INK, stroke_width=2)
    s.circle(cx, cy, 20, fill=AMBER["main"], stroke=INK, stroke_width=3)
    for k in range(4):
        y = 90 + k * 40
        s.path("M460 %s C500 %s 540 %s 600 %s" % (f(y), f(y - 20), f(y + 20), f(y)), fill="none", stroke="#cfeaff", stroke_width=4,
               stroke_linecap="round", opacity=0.5)
        s.path("M40 %s C80 %s 120 %s 180 %s" % (f(y + 10), f(y - 10), f(y + 30), f(y + 10)), fill="none", stroke="#cfeaff",
               stroke_width=4, stroke_linecap="round", opacity=0.35)
    vignette(s)
    return s


def e25():  # fuel leak
    s = Svg(W, H)
    interior(s, wall="#1a1440")
    for y, h in ((110, 44), (190, 30)):
        s.rect(0, y, 640, h, fill=s.linear(0, y, 0, y + h, [(0, STEEL["light"]), (1, STEEL["deep"])]), stroke=INK, stroke_width=3)
        for x in (140, 380):
            s.rect(x, y - 6, 24, h + 12, rx=3, fill=STEEL["mid"], stroke=INK, stroke_width=2)
    s.path("M300 150 L312 154 L306 162 Z", fill=INK)
    rnd = random.Random(251)
    for k in range(5):
        x = 306 + rnd.uniform(-6, 6)
        y = 168 + k * 26
        sc = 0.2 - k * 0.015
        s.g(transform="translate(%s %s) scale(%s)" % (f(x - 64 * sc), f(y), f(sc)))
        s.path(icons.DROP, fill="#d77cff", stroke=INK, stroke_width=6)
        s.end()
    s.ellipse(306, 300, 70, 10, fill="#b45cff", opacity=0.7)
    s.glow(306, 296, 80, "#d77cff", 0.35, ry=20)
    for x in range(0, 640, 40):
        s.path(path_poly([(x, 330), (x + 20, 330), (x + 40, 350), (x + 20, 350)]), fill=AMBER["main"])
    vignette(s)
    return s


def e26():  # drone swarm
    s = Svg(W, H)
    space(s, 260, neb=["#2a3a8c"])
    s.path("M640 120 L380 140 L360 240 L640 260 Z", fill=s.linear(0, 120, 0, 260, [(0, STEEL["light"]), (1, STEEL["deep"])]),
           stroke=INK, stroke_width=4, stroke_linejoin="round")
    rnd = random.Random(261)
    for _ in range(11):
        x, y = rnd.uniform(60, 420), rnd.uniform(40, 320)
        sc = rnd.uniform(0.22, 0.42)
        s.g(transform="translate(%s %s) scale(%s)" % (f(x - 64 * sc), f(y - 64 * sc), f(sc)))
        icons.m_drones(s)
        s.end()
        if x > 300:
            s.line(x, y, 370, rnd.uniform(160, 220), stroke="#9fe6ff", stroke_width=2, opacity=0.6)
            s.glow(370, 190, 20, "#9fe6ff", 0.4)
    vignette(s)
    return s


def e27():  # ancient signal
    s = Svg(W, H)
    space(s, 270, neb=["#3a2780", "#5b3aa6"])
    s.glow(560, 70, 70, "#b27cff", 0.7)
    s.circle(560, 70, 6, fill=WHITE)
    for k in range(5):
        s.path("M%s %s Q%s %s %s %s" % (f(540 - k * 70), f(80 + k * 30), f(520 - k * 70), f(60 + k * 30), f(500 - k * 70),
                                        f(90 + k * 30)),
               fill="none", stroke="#e0d4ff", stroke_width=3, opacity=0.75 - k * 0.1)
    wave = "M150 320"
    for k in range(24):
        x = 150 + k * 14
        wave += " L%s %s" % (f(x), f(300 + 18 * math.sin(k * 0.9) * math.sin(k * 0.23)))
    s.path("M0 360 L0 300 C160 280 320 300 640 290 L640 360 Z", fill="#140e2a")
    s.line(160, 290, 200, 200, stroke=INK, stroke_width=8)
    s.line(160, 290, 200, 200, stroke=STEEL["mid"], stroke_width=4)
    s.g(transform="rotate(-35 200 190)")
    s.path("M140 190 A60 30 0 0 0 260 190 Z", fill=s.linear(0, 190, 0, 220, [(0, STEEL["light"]), (1, STEEL["dark"])]), stroke=INK,
           stroke_width=3)
    s.ellipse(200, 190, 60, 12, fill=STEEL["deep"], stroke=INK, stroke_width=2)
    s.line(200, 190, 200, 150, stroke=INK, stroke_width=3)
    s.end()
    s.glow(230, 150, 24, AMBER["main"], 0.8)
    s.path(wave, fill="none", stroke=AMBER["light"], stroke_width=3, opacity=0.8)
    vignette(s)
    return s


def e28():  # black hole
    s = Svg(W, H)
    space(s, 280, top="#03020c", bottom="#0a0618")
    cx, cy = 320, 180
    s.g(transform="rotate(-10 %s %s)" % (cx, cy))
    s.ellipse(cx, cy, 280, 70, fill=s.radial(cx, cy, 280, [(0, "#fff0c0", 0.9), (0.3, "#ffb347", 0.7), (0.7, "#ff5a1c", 0.35),
                                                        (1, "#ff5a1c", 0)]))
    s.end()
    s.glow(cx, cy, 150, "#ffb347", 0.35)
    s.path("M%s %s A95 95 0 0 1 %s %s" % (f(cx - 95), f(cy), f(cx + 95), f(cy)), fill="none", stroke="#ffd27a", stroke_width=10,
           opacity=0.8)
    s.circle(cx, cy, 80, fill="#000000")
    s.circle(cx, cy, 82, fill="none", stroke="#fff0c0", stroke_width=2.5, opacity=0.9)
    s.g(transform="rotate(-10 %s %s)" % (cx, cy))
    s.path("M%s %s A280 44 0 0 0 %s %s" % (f(cx - 280), f(cy), f(cx + 280), f(cy)), fill="none", stroke="#ffe0a0",
           stroke_width=14, opacity=0.7)
    s.end()
    scenery.tiny_ship(s, 560, 300, 0.8, 200)
    vignette(s)
    return s


def e29():  # ringed planet
    s = Svg(W, H)
    space(s, 290, neb=["#2a3a8c", "#3a2780"])
    scenery.ringed_planet(s, 340, 190, 100, "#ffe8c0", "#6a3a5a", ring="#e8d0b0", tilt=-16)
    scenery.tiny_ship(s, 90, 80, 0.9, -10)
    vignette(s)
    return s


def e30():  # space creature
    s = Svg(W, H)
    space(s, 300, top="#030a1e", bottom="#0a1e40", neb=["#13406e", "#2a3a8c"])
    body = ("M560 170 C520 110 420 96 320 110 C220 122 140 150 80 170 C60 176 40 170 20 150 C30 176 30 196 20 214 "
            "C40 196 60 192 80 196 C150 214 240 236 330 236 C430 236 520 222 560 170 Z")
    s.glow(330, 180, 260, "#6fd6ff", 0.15, ry=100)
    s.path(body, fill=s.linear(0, 100, 0, 240, [(0, "#3a6ab0"), (0.6, "#1a3060"), (1, "#0a1430")]), stroke=INK, stroke_width=4)
    s.path("M300 230 C320 280 280 320 240 330 C260 300 264 270 250 232 Z", fill="#1a3060", stroke=INK, stroke_width=3)
    s.path("M420 120 C440 80 480 66 500 70 C480 86 470 104 470 124 Z", fill="#2a4a88", stroke=INK, stroke_width=3)
    for k in range(10):
        x = 140 + k * 38
        y = 196 + 10 * math.sin(k * 0.7)
        s.glow(x, y, 10, "#9fe6ff", 0.8)
        s.circle(x, y, 3, fill=WHITE)
    s.circle(520, 160, 9, fill="#cfeaff", stroke=INK, stroke_width=2)
    s.circle(522, 160, 4, fill=INK)
    for k in range(4):
        s.path("M%s %s Q%s %s %s %s" % (f(470 - k * 22), f(214 - k * 4), f(480 - k * 22), f(200), f(470 - k * 22),
                                        f(186 + k * 2)), fill="none", stroke="#0a1430", stroke_width=2)
    scenery.tiny_ship(s, 560, 300, 0.7, 190)
    vignette(s)
    return s


def e31():  # refugee convoy
    s = Svg(W, H)
    space(s, 310, neb=["#3a2780", "#2a3a8c"])
    s.glow(640, 360, 300, "#ff6a1c", 0.3)
    scenery.freighter(s, 330, 150, 1.2, 196)
    scenery.freighter(s, 470, 220, 0.9, 196, hull="#7a8aa0")
    scenery.freighter(s, 190, 110, 0.7, 196, hull="#a08a6a")
    for x, y, sc in ((560, 120, 0.8), (260, 250, 0.7), (410, 300, 0.6), (100, 200, 0.55)):
        scenery.tiny_ship(s, x, y, sc, 196)
    vignette(s)
    return s


def e32():  # Hive queen silhouette
    s = Svg(W, H)
    space(s, 320, top="#010405", bottom="#041612", nstars=90)
    scenery.hive_queen(s, 330, 150, 0.75)
    scenery.hive_swarm(s, 321, 20, 30, 600, 300, 10, scale=0.6, rot=200)
    scenery.tiny_ship(s, 90, 320, 0.7, -20)
    vignette(s)
    return s


def e33():  # crystal asteroid
    s = Svg(W, H)
    space(s, 330, neb=["#3a2780", "#13406e"])
    scenery.asteroid(s, 330, 200, 130, 331, color="#5a5060")
    rnd = random.Random(332)
    for k in range(9):
        a = rnd.uniform(-160, -20)
        bx, by = polar(330, 200, rnd.uniform(60, 110), a)
        col = rnd.choice(["#4fc8ff", "#c77dff", "#6fd6ff"])
        h = rnd.uniform(26, 52)
        w = h * 0.28
        tip = polar(bx, by, h, a)
        l = polar(bx, by, w, a - 90)
        r = polar(bx, by, w, a + 90)
        s.glow(bx, by, h, col, 0.35)
        s.path(path_poly([l, polar(l[0], l[1], h * 0.7, a), tip, polar(r[0], r[1], h * 0.7, a), r]),
               fill=s.linear(l[0], l[1], r[0], r[1], [(0, lighten(col, 0.6)), (1, darken(col, 0.3))]), stroke=INK,
               stroke_width=2, stroke_linejoin="round")
    s.g(transform="translate(470 60) scale(0.35)")
    icons.m_drones(s)
    s.end()
    s.line(492, 82, 420, 120, stroke="#9fe6ff", stroke_width=2, opacity=0.7)
    vignette(s)
    return s


def e34():  # trading post
    s = Svg(W, H)
    space(s, 340, neb=["#2a3a8c", "#3a2780"])
    s.planet(90, 340, 170, "#5a8ad0", "#05081c", lit_from=(0.7, -0.6), atmosphere="#9fd0ff")
    scenery.station(s, 340, 160, 1.2, lit=True)
    scenery.freighter(s, 520, 260, 0.7, 190)
    scenery.freighter(s, 170, 90, 0.6, -10, hull="#7a8aa0")
    scenery.tiny_ship(s, 480, 80, 0.6, 170)
    scenery.tiny_ship(s, 230, 270, 0.5, 20)
    for x, y in ((290, 110), (390, 215), (250, 190)):
        s.glow(x, y, 16, AMBER["main"], 0.7)
    vignette(s)
    return s


def e35():  # lost probe
    s = Svg(W, H)
    space(s, 350, neb=["#1d2463", "#2a3a8c"])
    s.g(transform="rotate(-22 320 180)")
    for x0 in (170, 380):
        s.rect(x0, 160, 90, 40, fill="#1c3270", stroke=INK, stroke_width=2.5)
        for k in range(1, 4):
            s.line(x0 + k * 22.5, 160, x0 + k * 22.5, 200, stroke="#4a6ad0", stroke_width=1.5)
    s.line(260, 180, 380, 180, stroke=STEEL["mid"], stroke_width=5)
    s.rect(290, 150, 60, 60, rx=6, fill=s.linear(0, 150, 0, 210, [(0, "#c8b070"), (1, "#6a5a30")]), stroke=INK, stroke_width=3)
    s.path("M300 150 A24 10 0 0 1 340 150 Z", fill=STEEL["light"], stroke=INK, stroke_width=2)
    s.line(320, 142, 320, 100, stroke=STEEL["light"], stroke_width=2.5)
    s.glow(320, 98, 12, ALARM, 0.7)
    s.circle(320, 98, 3.5, fill="#ffd0d6")
    s.end()
    for k in range(3):
        s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(440 + k * 30), f(70), f(30 + k * 20), f(30 + k * 20), f(440 + k * 30), f(150)),
               fill="none", stroke="#8fb4ff", stroke_width=2, opacity=0.4 - k * 0.1, stroke_dasharray="6 6")
    vignette(s)
    return s


def e36():  # dead Hive husk
    s = Svg(W, H)
    space(s, 360, top="#020a0c", bottom="#0a1a1c", neb=["#0b4a5a", "#2a3a8c"], strength=0.3)
    scenery.hive_ship(s, 330, 180, 6.2, 170, glow=False, color="#4a6a66", dead=True)
    s.rect(0, 0, W, H, fill="#020a0c", opacity=0.25)
    rnd = random.Random(361)
    for _ in range(10):
        scenery.asteroid(s, 330 + rnd.uniform(-200, 200), 180 + rnd.uniform(-120, 120), rnd.uniform(3, 8), rnd.randint(0, 999),
                         color="#3a5a56")
    scenery.tiny_ship(s, 520, 290, 0.9, 200)
    s.path("M505 290 L380 230 L380 250 Z", fill=AMBER["light"], opacity=0.15)
    vignette(s)
    return s


EVENTS = [
    (e01, "derelict hulk: a broken hull drifting apart, embers inside"),
    (e02, "asteroid field: the ship weaving between rocks"),
    (e03, "drifting trader: a friendly freighter hailing"),
    (e04, "pirate raiders closing in, red light, guns out"),
    (e05, "Hive swarm: living ships streaming towards the ship"),
    (e06, "Hive spore cloud: teal haze full of spores around the ship"),
    (e07, "nebula: bright pink and violet clouds"),
    (e08, "gravity anomaly: warped rings and bent starlight"),
    (e09, "distress beacon: a small pod sending red rings"),
    (e10, "abandoned station: a dark ring station over a planet, one light left"),
    (e11, "solar flare: a sun's edge throwing arcs of fire"),
    (e12, "comet crossing with a long tail"),
    (e13, "ice moon with cracks and geysers"),
    (e14, "gas giant with storm bands"),
    (e15, "wormhole: a spiral tunnel of light"),
    (e16, "alien ruins: a broken ring gate with glowing glyphs on a rock"),
    (e17, "minefield: spiked mines with red lights"),
    (e18, "cargo pods adrift, one open and glowing"),
    (e19, "engine failure: a sputtering engine bell, sparks, red gauges"),
    (e20, "hull breach: a torn plate venting air, alarm panel"),
    (e21, "crew argument: two crew facing off under red light"),
    (e22, "medical bay: a bed, a heart monitor and a red cross"),
    (e23, "hydroponics: racks of plants under violet grow lights"),
    (e24, "air recycler: a big fan pushing air through the ducts"),
    (e25, "fuel leak: violet drops from a pipe into a pool, hazard stripes"),
    (e26, "drone swarm: repair drones working on a hull"),
    (e27, "ancient signal: a dish catching a pulse from a distant star"),
    (e28, "black hole with a glowing accretion disc"),
    (e29, "ringed planet"),
    (e30, "space creature: a vast whale-like animal with glowing spots"),
    (e31, "refugee convoy: freighters and small craft fleeing a fire"),
    (e32, "Hive queen: a vast silhouette with a crown of spines and many eyes"),
    (e33, "crystal asteroid: a rock bristling with glowing mineral crystals, a drone prospecting"),
    (e34, "trading post: a lit ring station with traders coming and going over a blue world"),
    (e35, "lost probe: an old tumbling probe with a weak red light"),
    (e36, "dead Hive husk: a vast grey Hive carcass, the ship's lamp on it"),
]


def build(add):
    for i, (fn, desc) in enumerate(EVENTS, 1):
        add("events/event_%02d.svg" % i, fn(), desc)
