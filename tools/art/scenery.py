"""Pieces shared by the scenes: Hive ships, the player's small craft,
asteroids, stations, wrecks, planets with rings and the like.

Every piece is drawn around its own origin and placed with a transform:
(x, y) position, scale, and rot in degrees (0 = facing right)."""

import math
import random

from svglib import (AMBER, HIVE, SPACE, STEEL, ALARM, INK, WHITE, f, mix, lighten, darken, rounded_poly, path_poly,
                    regular, polar, star_points)


def place(s, x, y, scale=1.0, rot=0.0):
    s.g(transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(rot), f(scale)))


# ---------------------------------------------------------------- the Hive

def hive_ship(s, x, y, scale=1.0, rot=0.0, glow=True, color=None, dead=False):
    """A living Hive ship: a ribbed seed pod with mandibles and trailing tendrils."""
    main = color or HIVE["main"]
    place(s, x, y, scale, rot)
    if glow:
        s.glow(0, 0, 46, main, 0.35)
    for dy, bend in ((-7, -10), (0, 6), (7, 12)):
        s.path("M-26 %s C-44 %s -54 %s -74 %s" % (f(dy), f(dy + bend), f(dy - bend), f(dy * 1.6 + bend * 0.5)), fill="none",
               stroke="#2a3a38" if dead else HIVE["deep"], stroke_width=3, stroke_linecap="round", opacity=0.8)
    s.path("M28 -3 Q44 -12 52 -5 Q42 -6 30 1 Z M28 3 Q44 12 52 5 Q42 6 30 -1 Z", fill="#8a9a98" if dead else HIVE["light"], stroke=INK,
           stroke_width=1.5, stroke_linejoin="round")
    for k in range(4):
        sx = -16 + k * 10
        s.path("M%s -12 L%s -22 L%s -11 Z M%s 12 L%s 22 L%s 11 Z" % (f(sx), f(sx - 6), f(sx + 5), f(sx), f(sx - 6), f(sx + 5)),
               fill=HIVE["deep"], stroke=INK, stroke_width=1.2, stroke_linejoin="round")
    s.path("M32 0 C22 -17 -10 -20 -28 -8 C-34 -3 -34 3 -28 8 C-10 20 22 17 32 0 Z",
           fill=s.radial(0.62, 0.4, 0.75, [(0, lighten(main, 0.45)), (0.5, main), (1, HIVE["dark"])], units="box"),
           stroke=INK, stroke_width=2.5, stroke_linejoin="round")
    for rx in (-14, -4, 6):
        s.path("M%s -14 Q%s 0 %s 14" % (f(rx), f(rx + 6), f(rx)), fill="none", stroke=HIVE["dark"], stroke_width=2, opacity=0.6)
    if dead:
        s.circle(16, 0, 4, fill="#1a2624", stroke="#5a6a68", stroke_width=1)
    else:
        s.glow(16, 0, 12, HIVE["pale"], 0.9)
        s.circle(16, 0, 4, fill=WHITE)
    s.end()


def hive_swarm(s, seed, x, y, w, h, n, scale=1.0, rot=180.0):
    rnd = random.Random(seed)
    items = []
    for _ in range(n):
        items.append((rnd.uniform(x, x + w), rnd.uniform(y, y + h), scale * rnd.uniform(0.35, 0.8),
                      rot + rnd.uniform(-18, 18)))
    items.sort(key=lambda t: t[2])
    for px, py, sc, r in items:
        hive_ship(s, px, py, sc, r, glow=sc > 0.6)


def hive_spore(s, x, y, r, op=0.8):
    s.glow(x, y, r * 2.4, HIVE["main"], 0.35 * op)
    s.circle(x, y, r, fill=s.radial(0.4, 0.35, 0.7, [(0, HIVE["pale"]), (0.6, HIVE["main"]), (1, HIVE["deep"])], units="box"),
             stroke=INK, stroke_width=max(1.0, r * 0.12), opacity=op)
    for a in range(0, 360, 60):
        px, py = polar(x, y, r * 1.5, a + 15)
        s.line(*polar(x, y, r * 0.9, a + 15), px, py, stroke=HIVE["light"], stroke_width=max(1.0, r * 0.15),
               stroke_linecap="round", opacity=op * 0.8)


def hive_tendril(s, points, width, color=None, op=0.9):
    """A thick organic tendril along a smooth curve through the points."""
    color = color or HIVE["deep"]
    d = "M%s %s" % (f(points[0][0]), f(points[0][1]))
    for i in range(1, len(points) - 1):
        mx = (points[i][0] + points[i + 1][0]) / 2
        my = (points[i][1] + points[i + 1][1]) / 2
        d += " Q%s %s %s %s" % (f(points[i][0]), f(points[i][1]), f(mx), f(my))
    d += " L%s %s" % (f(points[-1][0]), f(points[-1][1]))
    s.path(d, fill="none", stroke=INK, stroke_width=width + 4, stroke_linecap="round", opacity=op)
    s.path(d, fill="none", stroke=color, stroke_width=width, stroke_linecap="round", opacity=op)
    s.path(d, fill="none", stroke=HIVE["light"], stroke_width=max(1.0, width * 0.18), stroke_linecap="round",
           opacity=op * 0.6, stroke_dasharray="%s %s" % (f(width * 0.8), f(width * 1.6)))


def hive_queen(s, x, y, scale=1.0):
    """The Hive queen: a vast silhouette with a crown of spines and many eyes."""
    place(s, x, y, scale, 0)
    s.glow(0, 0, 260, HIVE["main"], 0.3)
    body = ("M0 -150 C60 -150 120 -90 130 -10 C140 70 100 150 40 190 L0 230 L-40 190 C-100 150 -140 70 -130 -10 "
            "C-120 -90 -60 -150 0 -150 Z")
    for k in range(-3, 4):
        a = -90 + k * 22
        bx, by = polar(0, -40, 120, a)
        tx, ty = polar(0, -40, 220 - abs(k) * 18, a)
        lx, ly = polar(0, -40, 120, a - 7)
        rx, ry = polar(0, -40, 120, a + 7)
        s.path(path_poly([(lx, ly), (tx, ty), (rx, ry)]), fill=HIVE["dark"], stroke=INK, stroke_width=3, stroke_linejoin="round")
    for side in (-1, 1):
        for k in range(3):
            s.path("M%s %s C%s %s %s %s %s %s" % (f(side * 110), f(20 + k * 50), f(side * 200), f(40 + k * 60),
                                                 f(side * 230), f(120 + k * 50), f(side * (260 - k * 20)), f(200 + k * 30)),
                   fill="none", stroke=HIVE["dark"], stroke_width=14 - k * 3, stroke_linecap="round")
    s.path(body, fill=s.radial(0.5, 0.35, 0.7, [(0, "#0f5a50"), (0.6, HIVE["dark"]), (1, "#021513")], units="box"),
           stroke=INK, stroke_width=4)
    for k in range(5):
        s.path("M%s -100 Q%s 60 %s 190" % (f(-80 + k * 40), f(-90 + k * 45), f(-30 + k * 15)), fill="none",
               stroke=HIVE["deep"], stroke_width=3, opacity=0.7)
    for ex, ey, er in ((-40, -40, 12), (40, -40, 12), (0, -70, 9), (-70, 0, 7), (70, 0, 7), (0, -10, 16)):
        s.glow(ex, ey, er * 3, HIVE["light"], 0.7)
        s.circle(ex, ey, er, fill=HIVE["pale"])
        s.circle(ex, ey, er * 0.4, fill=INK)
    s.end()


# ---------------------------------------------------------------- the player and other craft

def tiny_ship(s, x, y, scale=1.0, rot=0.0, trail=True):
    """One of the survey fleet seen from far away, with an engine trail."""
    place(s, x, y, scale, rot)
    if trail:
        s.path("M-18 -4 L-110 0 L-18 4 Z", fill=s.linear(-18, 0, -110, 0, [(0, "#cfe0ff", 0.9), (1, "#8fb4ff", 0)]))
        s.glow(-20, 0, 16, "#8fb4ff", 0.7)
    s.path(path_poly([(26, 0), (6, -7), (-8, -16), (-18, -14), (-14, -5), (-20, 0), (-14, 5), (-18, 14), (-8, 16), (6, 7)]),
           fill=s.linear(0, -16, 0, 16, [(0, STEEL["pale"]), (1, STEEL["dark"])]), stroke=INK, stroke_width=2,
           stroke_linejoin="round")
    s.path("M6 -3 L16 0 L6 3 Z", fill=AMBER["light"])
    s.end()


def freighter(s, x, y, scale=1.0, rot=0.0, hull="#9a8a7a", lights=AMBER["light"]):
    """A boxy trader: a cab at the front, cargo blocks along a spine."""
    place(s, x, y, scale, rot)
    s.glow(-96, 0, 26, "#8fb4ff", 0.6)
    s.rect(-90, -4, 170, 8, fill=STEEL["dark"], stroke=INK, stroke_width=2)
    cols = [mix(hull, "#ff8a4c", 0.25), hull, mix(hull, "#6fd6ff", 0.25), mix(hull, "#ffd23f", 0.2)]
    for i in range(4):
        cx = -80 + i * 36
        s.rect(cx, -20, 32, 40, rx=3, fill=s.linear(0, -20, 0, 20, [(0, lighten(cols[i], 0.2)), (1, darken(cols[i], 0.4))]),
               stroke=INK, stroke_width=2)
        s.line(cx + 4, -10, cx + 28, -10, stroke=darken(cols[i], 0.5), stroke_width=1.5)
    s.path(rounded_poly([(64, -18), (96, -12), (108, 0), (96, 12), (64, 18)], 4),
           fill=s.linear(0, -18, 0, 18, [(0, STEEL["light"]), (1, STEEL["dark"])]), stroke=INK, stroke_width=2)
    s.rect(82, -8, 14, 5, rx=2, fill=lights)
    s.rect(-100, -12, 12, 24, rx=2, fill=STEEL["deep"], stroke=INK, stroke_width=2)
    s.end()


def pirate(s, x, y, scale=1.0, rot=0.0):
    """A raider of the lanes: dark angular hull, red markings, guns forward."""
    place(s, x, y, scale, rot)
    s.glow(-46, 0, 22, "#ff5a3c", 0.7)
    s.rect(20, -14, 50, 4, fill=STEEL["mid"], stroke=INK, stroke_width=1.5)
    s.rect(20, 10, 50, 4, fill=STEEL["mid"], stroke=INK, stroke_width=1.5)
    s.path(path_poly([(-24, -10), (-44, -36), (-30, -38), (10, -12)]), fill="#3a2430", stroke=INK, stroke_width=2,
           stroke_linejoin="round")
    s.path(path_poly([(-24, 10), (-44, 36), (-30, 38), (10, 12)]), fill="#4a2c38", stroke=INK, stroke_width=2,
           stroke_linejoin="round")
    s.path(path_poly([(56, 0), (20, -14), (-40, -12), (-48, 0), (-40, 12), (20, 14)]),
           fill=s.linear(0, -14, 0, 14, [(0, "#6a5060"), (1, "#24161e")]), stroke=INK, stroke_width=2.5, stroke_linejoin="round")
    s.path(path_poly([(20, -6), (44, 0), (20, 6)]), fill=ALARM)
    s.path(path_poly([(-30, -12), (-18, -12), (-24, 12), (-36, 12)]), fill=ALARM, opacity=0.8)
    s.end()


def wreck(s, x, y, scale=1.0, rot=0.0):
    """A broken hulk: two halves of a hull drifting apart, with debris."""
    place(s, x, y, scale, rot)
    hullf = s.linear(0, -40, 0, 40, [(0, "#7a8098"), (1, "#2a2f44")])
    s.path(path_poly([(-160, -30), (-40, -38), (-30, -10), (-50, 6), (-34, 30), (-160, 34), (-176, 0)]), fill=hullf, stroke=INK,
           stroke_width=3, stroke_linejoin="round")
    s.path(path_poly([(-10, -44), (110, -36), (160, -6), (120, 30), (0, 38), (-16, 16), (6, -4)]), fill=hullf, stroke=INK,
           stroke_width=3, stroke_linejoin="round")
    for xx in (-140, -110, -80, 30, 60, 90):
        s.rect(xx, -12, 10, 6, rx=1, fill="#151a2c")
    s.glow(-30, 0, 40, "#ff7a2b", 0.5)
    s.path("M-40 -38 L-30 -10 L-50 6 L-34 30 M-10 -44 L6 -4 L-16 16 L0 38", fill="none", stroke="#ffb070", stroke_width=2,
           opacity=0.7)
    rnd = random.Random(7)
    for _ in range(12):
        px, py = rnd.uniform(-60, 20), rnd.uniform(-70, 70)
        sz = rnd.uniform(3, 8)
        s.poly(regular(px, py, sz, rnd.choice((3, 4, 5)), rnd.uniform(0, 90)), fill="#5a6078", stroke=INK, stroke_width=1)
    s.end()


def station(s, x, y, scale=1.0, lit=True):
    """A ring station around a hub, with spokes and solar panels."""
    place(s, x, y, scale, 0)
    s.ellipse(0, 0, 150, 54, fill="none", stroke=INK, stroke_width=26)
    s.ellipse(0, 0, 150, 54, fill="none", stroke=s.linear(0, -54, 0, 54, [(0, STEEL["light"]), (1, STEEL["deep"])]),
              stroke_width=18)
    for a in (0, 60, 120, 180, 240, 300):
        px, py = 150 * math.cos(math.radians(a)), 54 * math.sin(math.radians(a))
        s.line(0, 0, px, py, stroke=STEEL["dark"], stroke_width=6)
    s.rect(-20, -80, 40, 160, rx=10, fill=s.linear(-20, 0, 20, 0, [(0, STEEL["pale"]), (1, STEEL["dark"])]), stroke=INK,
           stroke_width=3)
    for sy in (-120, 96):
        s.rect(-70, sy, 140, 24, fill="#1c3270", stroke=INK, stroke_width=2)
        for k in range(1, 7):
            s.line(-70 + k * 20, sy, -70 + k * 20, sy + 24, stroke="#4a6ad0", stroke_width=1.5)
        s.line(0, sy + (24 if sy < 0 else 0), 0, -80 if sy < 0 else 80, stroke=STEEL["mid"], stroke_width=4)
    if lit:
        for a in range(0, 360, 30):
            px, py = 150 * math.cos(math.radians(a)), 54 * math.sin(math.radians(a))
            if math.sin(math.radians(a)) > -0.2:
                s.circle(px, py, 3, fill=AMBER["light"])
    s.end()


def asteroid(s, x, y, r, seed, color="#6a5e64", lit=(-0.6, -0.6)):
    rnd = random.Random(seed)
    n = 9
    pts_ = [polar(x, y, r * rnd.uniform(0.75, 1.05), i * 360.0 / n + rnd.uniform(-12, 12)) for i in range(n)]
    s.path(rounded_poly(pts_, r * 0.25),
           fill=s.radial(x + lit[0] * r * 0.5, y + lit[1] * r * 0.5, r * 1.6,
                         [(0, lighten(color, 0.3)), (0.5, color), (1, darken(color, 0.7))]),
           stroke=INK, stroke_width=max(1.0, r * 0.06), stroke_linejoin="round")
    for _ in range(3 if r > 12 else 1):
        cx = x + rnd.uniform(-0.4, 0.4) * r
        cy = y + rnd.uniform(-0.4, 0.4) * r
        cr = r * rnd.uniform(0.1, 0.22)
        s.circle(cx, cy, cr, fill=darken(color, 0.45), opacity=0.7)
        s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(cx - cr), f(cy), f(cr), f(cr), f(cx + cr), f(cy)), fill="none",
               stroke=lighten(color, 0.3), stroke_width=max(0.8, cr * 0.25), opacity=0.6)


def asteroid_field(s, seed, x, y, w, h, n, rmin, rmax, color="#6a5e64"):
    rnd = random.Random(seed)
    items = [(rnd.uniform(x, x + w), rnd.uniform(y, y + h), rmin + (rmax - rmin) * rnd.random() ** 2, rnd.randint(0, 9999))
             for _ in range(n)]
    items.sort(key=lambda t: t[2])
    for px, py, r, sd in items:
        asteroid(s, px, py, r, sd, color)


def ringed_planet(s, x, y, r, light, dark, ring="#d8c8a0", tilt=-14, lit=(-0.6, -0.5)):
    rx, ry = r * 2.0, r * 0.5
    s.g(transform="rotate(%s %s %s)" % (f(tilt), f(x), f(y)))
    # back half of the rings
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(x - rx), f(y), f(rx), f(ry), f(x + rx), f(y)), fill="none", stroke=ring,
           stroke_width=r * 0.22, opacity=0.55)
    s.end()
    s.planet(x, y, r, light, dark, lit_from=lit, bands=[(-0.5, lighten(light, 0.2), 0.25), (-0.1, dark, 0.2),
                                                        (0.3, lighten(light, 0.1), 0.2)], seed=3)
    s.g(transform="rotate(%s %s %s)" % (f(tilt), f(x), f(y)))
    s.path("M%s %s A%s %s 0 0 0 %s %s" % (f(x - rx), f(y), f(rx), f(ry), f(x + rx), f(y)), fill="none", stroke=ring,
           stroke_width=r * 0.22, opacity=0.85)
    s.path("M%s %s A%s %s 0 0 0 %s %s" % (f(x - rx * 0.86), f(y), f(rx * 0.86), f(ry * 0.86), f(x + rx * 0.86), f(y)),
           fill="none", stroke=lighten(ring, 0.3), stroke_width=r * 0.05, opacity=0.7)
    s.end()


def sun(s, x, y, r, color="#ffd27a", core="#fff6e0"):
    s.glow(x, y, r * 4, color, 0.35)
    s.glow(x, y, r * 2, color, 0.6)
    s.circle(x, y, r, fill=s.radial(x, y, r, [(0, core), (0.7, lighten(color, 0.3)), (1, color)]))


def comet(s, x, y, length, angle, color="#bfe8ff"):
    place(s, x, y, 1.0, angle)
    s.path("M0 -10 Q%s -20 %s 0 Q%s 20 0 10 Z" % (f(-length * 0.5), f(-length), f(-length * 0.5)),
           fill=s.linear(0, 0, -length, 0, [(0, color, 0.9), (1, color, 0)]))
    s.path("M0 -4 L%s 0 L0 4 Z" % f(-length * 0.8), fill=s.linear(0, 0, -length * 0.8, 0, [(0, WHITE, 0.9), (1, WHITE, 0)]))
    s.glow(0, 0, 30, color, 0.8)
    s.circle(0, 0, 7, fill=WHITE)
    s.end()


def galaxy_spiral(s, cx, cy, r, seed, colors, arms=2, tilt=0.45, rot=0.0, stars=260):
    """A spiral galaxy seen at an angle: glowing core, arms of soft blobs and stars."""
    rnd = random.Random(seed)
    s.g(transform="translate(%s %s) rotate(%s) scale(1 %s)" % (f(cx), f(cy), f(rot), f(tilt)))
    s.glow(0, 0, r, colors[0], 0.28)
    for arm in range(arms):
        base = arm * 2 * math.pi / arms
        for k in range(26):
            t = k / 25.0
            ang = base + t * 3.4
            rr = r * (0.12 + 0.85 * t)
            px, py = rr * math.cos(ang), rr * math.sin(ang)
            s.glow(px, py, r * (0.2 - 0.1 * t), colors[(k + arm) % len(colors)], 0.28 * (1 - 0.6 * t))
    for _ in range(stars):
        arm = rnd.randrange(arms)
        t = rnd.random()
        ang = arm * 2 * math.pi / arms + t * 3.4 + rnd.gauss(0, 0.22)
        rr = r * (0.1 + 0.88 * t) + rnd.gauss(0, r * 0.04)
        s.circle(rr * math.cos(ang), rr * math.sin(ang), rnd.uniform(0.8, 2.4), fill=rnd.choice(["#ffffff", "#cfe0ff", "#ffe7b8"]),
                 opacity=rnd.uniform(0.4, 1.0))
    s.glow(0, 0, r * 0.22, "#fff2d8", 0.8)
    s.end()
