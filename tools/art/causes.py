"""Cause-of-death pictures (256 x 256), one per cause code 0 to 23.

Codes 1 to 15 show the drained quantities (food, air, health, strength) that
ran out, greyed and cracked over the silhouette of the lost ship; 16 to 23
are the Hive fates of the story quests."""

import math
import random

from svglib import (Svg, AMBER, HIVE, SPACE, STEEL, ALARM, INK, WHITE, f, mix, lighten, darken, rounded_poly, path_poly,
                    regular, polar, star_points)
import icons
import scenery

S = 256
C = S / 2

# code -> quantities that ran out (in drawing order)
RESOURCE = {
    1: ("food", "air", "strength"), 2: ("food", "strength"), 3: ("air",), 4: ("air", "strength"),
    5: ("air", "health", "strength"), 6: ("food", "air"), 7: ("air", "health"), 8: ("food", "air", "health", "strength"),
    9: ("food", "air", "health"), 10: ("food", "health"), 11: ("strength",), 12: ("health", "strength"), 13: ("food",),
    14: ("health",), 15: ("food", "health", "strength"),
}
NAMES = {
    0: "unknown cause: a question mark over the fading ship",
}
QUEST = {
    16: ("quest 1", "swallowed by the swarm: Hive ships closing over the ship"),
    17: ("quest 3", "spore bloom: the hull overgrown with Hive spores"),
    18: ("quest 4", "taken by a tendril: a giant Hive tendril coiled round the ship"),
    19: ("quest 5", "lured into the nest: the ship drawn into a glowing honeycomb maw"),
    20: ("quest 6", "turned: the ship half grown into a Hive creature"),
    21: ("quest 7", "devoured: a vast Hive maw with teeth closing"),
    22: ("quest 8", "the Hive's song: the ship drifting dead inside hypnotic rings"),
    23: ("quest 9", "the queen's gaze: the queen's eyes over a dark, lifeless ship"),
}


def plate(s, hive=False):
    rim = HIVE["main"] if hive else "#c0485a"
    s.rect(0, 0, S, S, fill=s.radial(C, C * 0.9, S * 0.75, [(0, "#1a1f52" if not hive else "#0a2a2a"), (1, "#04051a")]))
    s.stars(7 if hive else 5, 40, 0, 0, S, S, rmax=1.4)
    s.circle(C, C, 118, fill="none", stroke=INK, stroke_width=10)
    s.circle(C, C, 118, fill="none", stroke=rim, stroke_width=4, opacity=0.9)
    s.circle(C, C, 110, fill="none", stroke=rim, stroke_width=1.5, opacity=0.4)


def ghost_ship(s, op=0.35, scale=1.7, rot=-30):
    s.g(transform="translate(%s %s) rotate(%s) scale(%s) translate(-64 -64)" % (f(C), f(C), f(rot), f(scale)), opacity=op)
    s.path(rounded_poly(icons.SHIP_ICON, 3), fill=STEEL["deep"], stroke="#8a96c0", stroke_width=3)
    s.end()


def drained_motif(s, name, x, y, size):
    """A quantity motif greyed out, with a red crack: it ran out."""
    saved = icons.COL[name]
    icons.COL[name] = tuple(mix(c, "#5a6078", 0.55) for c in saved)
    sc = size / 128.0
    s.g(transform="translate(%s %s) scale(%s)" % (f(x - size / 2), f(y - size / 2), f(sc)))
    if name == "energy":
        icons.m_energy(s, glow=False)
    else:
        icons.MOTIF[name](s)
    s.polyline([(30, 20), (58, 52), (44, 70), (82, 104)], fill="none", stroke=INK, stroke_width=12, stroke_linecap="round",
               stroke_linejoin="round")
    s.polyline([(30, 20), (58, 52), (44, 70), (82, 104)], fill="none", stroke=ALARM, stroke_width=6, stroke_linecap="round",
               stroke_linejoin="round")
    s.end()
    icons.COL[name] = saved


LAYOUTS = {
    1: [(C, C, 132)],
    2: [(C - 48, C, 92), (C + 48, C, 92)],
    3: [(C, C - 44, 84), (C - 50, C + 40, 84), (C + 50, C + 40, 84)],
    4: [(C - 44, C - 44, 80), (C + 44, C - 44, 80), (C - 44, C + 44, 80), (C + 44, C + 44, 80)],
}


def resource_cause(code):
    s = Svg(S, S)
    plate(s)
    ghost_ship(s)
    names = RESOURCE[code]
    for name, (x, y, size) in zip(names, LAYOUTS[len(names)]):
        drained_motif(s, name, x, y, size)
    return s


def unknown():
    s = Svg(S, S)
    plate(s)
    ghost_ship(s, op=0.5)
    icons.question(s, C, C - 14, 110, "#e4eaf6", width=18)
    return s


def dead_ship(s, x, y, scale, rot, op=1.0):
    s.g(transform="translate(%s %s) rotate(%s) scale(%s) translate(-64 -64)" % (f(x), f(y), f(rot), f(scale)), opacity=op)
    s.path(rounded_poly(icons.SHIP_ICON, 3), fill=s.linear(0, 0, 0, 128, [(0, STEEL["mid"]), (1, STEEL["deep"])]), stroke=INK,
           stroke_width=5)
    s.path("M64 26 C70 36 72 46 70 56 L58 56 C56 46 58 36 64 26 Z", fill=STEEL["black"], stroke=INK, stroke_width=3)
    s.end()


def quest_cause(code):
    s = Svg(S, S)
    plate(s, hive=True)
    rnd = random.Random(code)
    if code == 16:
        dead_ship(s, C, C, 0.9, -20)
        for k in range(14):
            a = k * 360.0 / 14 + rnd.uniform(-8, 8)
            d = rnd.uniform(48, 96)
            x, y = polar(C, C, d, a)
            scenery.hive_ship(s, x, y, rnd.uniform(0.55, 0.9), a + 180, glow=False)
        s.glow(C, C, 60, HIVE["main"], 0.3)
    elif code == 17:
        dead_ship(s, C, C, 1.2, -20)
        for _ in range(16):
            x, y = C + rnd.uniform(-50, 50), C + rnd.uniform(-55, 55)
            scenery.hive_spore(s, x, y, rnd.uniform(5, 12), op=0.9)
    elif code == 18:
        dead_ship(s, C, C, 1.0, -20)
        pts_ = [(20, 230), (60, 200), (96, 190), (170, 150), (180, 100), (120, 70), (76, 110), (110, 160), (160, 170),
                (200, 120)]
        scenery.hive_tendril(s, pts_, 18)
        for x, y in ((60, 200), (170, 150), (120, 70)):
            s.circle(x, y, 4, fill=HIVE["light"])
    elif code == 19:
        for k in range(3):
            r = 100 - k * 30
            for j in range(6):
                a = j * 60 + k * 20
                x, y = polar(C, C + 10, r, a)
                s.path(rounded_poly(regular(x, y, 26 - k * 5, 6, rot=0), 3), fill=HIVE["dark"], stroke=HIVE["deep"],
                       stroke_width=3)
        s.glow(C, C + 10, 60, HIVE["light"], 0.8)
        s.path(rounded_poly(regular(C, C + 10, 34, 6, rot=0), 4), fill="#010806", stroke=HIVE["light"], stroke_width=4)
        dead_ship(s, C + 8, C - 30, 0.55, 160, op=0.95)
    elif code == 20:
        dead_ship(s, C, C, 1.3, -20)
        s.g(transform="rotate(-20 %s %s)" % (f(C), f(C)))
        s.path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            f(C), f(C - 10), f(C + 40), f(C - 20), f(C + 70), f(C + 20), f(C + 50), f(C + 60), f(C + 20), f(C + 80),
            f(C - 10), f(C + 50), f(C), f(C - 10)),
            fill=s.radial(C + 30, C + 30, 60, [(0, HIVE["light"]), (0.5, HIVE["main"]), (1, HIVE["dark"])]), stroke=INK,
            stroke_width=3)
        for k in range(5):
            x, y = C + 10 + k * 12, C + 10 + k * 10
            s.path("M%s %s L%s %s L%s %s Z" % (f(x), f(y), f(x + 18), f(y + 4), f(x + 4), f(y + 12)), fill=HIVE["dark"],
                   stroke=INK, stroke_width=1.5)
        s.glow(C + 34, C + 30, 14, HIVE["pale"], 0.9)
        s.circle(C + 34, C + 30, 5, fill=WHITE)
        s.end()
    elif code == 21:
        s.circle(C, C, 96, fill="#020605")
        for k in range(18):
            a = k * 20
            b1 = polar(C, C, 98, a - 8)
            b2 = polar(C, C, 98, a + 8)
            tip = polar(C, C, 62 if k % 2 else 72, a)
            s.path(path_poly([b1, tip, b2]), fill="#e8fff4", stroke=INK, stroke_width=2, stroke_linejoin="round")
        s.circle(C, C, 100, fill="none", stroke=HIVE["deep"], stroke_width=12)
        s.glow(C, C, 50, HIVE["main"], 0.35)
        dead_ship(s, C, C, 0.5, -40)
    elif code == 22:
        for k in range(7):
            s.ellipse(C, C, 20 + k * 14, 10 + k * 8, fill="none", stroke=HIVE["light"] if k % 2 else "#b27cff",
                      stroke_width=3, opacity=0.85 - k * 0.09, transform="rotate(%d %s %s)" % (k * 26, f(C), f(C)))
        dead_ship(s, C, C, 0.6, -30)
        s.glow(C, C, 40, HIVE["pale"], 0.25)
    elif code == 23:
        s.glow(C, 70, 120, HIVE["main"], 0.35)
        for ex, ey, er in ((C - 46, 66, 16), (C + 46, 66, 16), (C, 46, 11), (C, 84, 20)):
            s.glow(ex, ey, er * 2.6, HIVE["light"], 0.7)
            s.ellipse(ex, ey, er, er * 0.75, fill=HIVE["pale"], stroke=INK, stroke_width=2)
            s.ellipse(ex, ey, er * 0.25, er * 0.6, fill=INK)
        dead_ship(s, C, C + 60, 0.75, -10, op=0.9)
        s.path("M%s 210 L%s 170 M%s 206 L%s 176" % (f(C - 60), f(C - 30), f(C + 60), f(C + 30)), stroke=HIVE["deep"],
               stroke_width=4, stroke_linecap="round")
    return s


def build(add):
    add("causes/cod_00.svg", unknown(), "0 " + NAMES[0])
    for code in range(1, 16):
        parts = " + ".join(RESOURCE[code])
        add("causes/cod_%02d.svg" % code, resource_cause(code), "%d out of %s (drained, cracked motifs over the lost ship)" % (code, parts))
    for code in range(16, 24):
        q, desc = QUEST[code]
        add("causes/cod_%02d.svg" % code, quest_cause(code), "%d %s: %s" % (code, q, desc))
