#!/usr/bin/env python3
"""Writes the story's comics: the pictures under assets/art/comics/ and the three
comics scenes (assets/scenes/Comics.json, ComicsEpisodes.json, ComicsIntermediate.json).

    python3 tools/art/comics.py

Every frame is a 1920 x 1080 panel: a background picture, the named parts that the
frame scripts animate (Hive ships, the fleet, characters), and a caption or speech
box whose text comes from the localization file and shrinks to fit its box in
either language. Re-running rewrites the same files byte for byte.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from svglib import (AMBER, HIVE, INK, SPACE, STEEL, Svg, darken, f, lighten, mix,  # noqa: E402
                    path_poly, polar, star_points)

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "assets", "art", "comics")
SCENES = os.path.join(ROOT, "assets", "scenes")
W, H = 1920, 1080

# ================================================================ pictures

PICTURES = []  # (file name, description)


def write(name, svg, desc):
    os.makedirs(ART, exist_ok=True)
    with open(os.path.join(ART, name), "w", encoding="utf-8", newline="\n") as fh:
        fh.write(svg.text())
    PICTURES.append((name, desc))
    return "art/comics/" + name


def sky(svg, seed, top, bottom, nebula=None, stars=260):
    svg.rect(0, 0, svg.w, svg.h, fill=svg.linear(0, 0, 0, svg.h, [(0, top), (1, bottom)]))
    if nebula:
        svg.nebula(seed, svg.w * 0.55, svg.h * 0.45, svg.w * 0.9, svg.h * 0.7, nebula, blobs=8, strength=0.32)
    svg.stars(seed + 1, stars, 0, 0, svg.w, svg.h)


def city_lights(svg, cx, cy, r, seed, n=70, color=AMBER["light"]):
    rnd = random.Random(seed)
    for _ in range(n):
        a = rnd.uniform(100, 260)
        d = rnd.uniform(0.2, 0.95) * r
        x, y = polar(cx, cy, d, a)
        svg.circle(x, y, rnd.uniform(1.5, 4.0), fill=color, opacity=rnd.uniform(0.5, 1.0))


def fire(svg, cx, cy, r, seed, n=9):
    rnd = random.Random(seed)
    for _ in range(n):
        a = rnd.uniform(0, 360)
        d = rnd.uniform(0.1, 0.9) * r
        x, y = polar(cx, cy, d, a)
        s = rnd.uniform(18, 60)
        svg.glow(x, y, s * 2.2, "#ff6a2b", 0.7)
        svg.circle(x, y, s * 0.35, fill=AMBER["pale"], opacity=0.8)


def background(name, desc, seed, top, bottom, nebula=None, extra=None):
    svg = Svg(W, H)
    sky(svg, seed, top, bottom, nebula)
    if extra:
        extra(svg)
    return write(name, svg, desc)


def hive_ship(name, w, h, seed, desc):
    """A living Hive ship: a segmented teal body with glowing eyes and trailing feelers."""
    svg = Svg(w, h)
    cx, cy = w * 0.5, h * 0.48
    rx, ry = w * 0.36, h * 0.26
    rnd = random.Random(seed)
    svg.glow(cx, cy, rx * 1.25, HIVE["main"], 0.35, ry=ry * 1.9)
    # feelers
    for i in range(5):
        x0 = cx - rx * 0.6 + i * rx * 0.3
        y0 = cy + ry * 0.7
        wob = rnd.uniform(-0.15, 0.15) * w
        d = "M%s %s C%s %s %s %s %s %s" % (f(x0), f(y0), f(x0 + wob), f(y0 + h * 0.15), f(x0 - wob), f(y0 + h * 0.25),
                                           f(x0 + wob * 0.5), f(h * 0.96))
        svg.path(d, fill="none", stroke=HIVE["deep"], stroke_width=max(2.0, w * 0.018), stroke_linecap="round")
    # body
    svg.ellipse(cx, cy, rx, ry, fill=svg.radial(cx - rx * 0.3, cy - ry * 0.5, rx * 1.3,
                                                 [(0, HIVE["light"]), (0.5, HIVE["main"]), (1, HIVE["dark"])]),
                stroke=INK, stroke_width=max(2.0, w * 0.01))
    # plates
    for i in range(1, 5):
        x = cx - rx + i * rx * 0.4
        svg.path("M%s %s Q%s %s %s %s" % (f(x), f(cy - ry * 0.92), f(x + rx * 0.12), f(cy), f(x), f(cy + ry * 0.92)),
                 fill="none", stroke=HIVE["dark"], stroke_width=max(1.5, w * 0.008), opacity=0.8)
    # crest
    svg.poly([(cx - rx * 0.5, cy - ry * 0.8), (cx, cy - ry * 1.9), (cx + rx * 0.5, cy - ry * 0.8)],
             fill=HIVE["deep"], stroke=INK, stroke_width=max(1.5, w * 0.008))
    # eyes
    for ex in (-0.45, 0.45):
        x = cx + ex * rx
        svg.glow(x, cy, ry * 0.75, "#d6ff6a", 0.8)
        svg.circle(x, cy, ry * 0.2, fill="#f4ffd0")
    return write(name, svg, desc)


def explosion(name):
    svg = Svg(256, 256)
    svg.glow(128, 128, 128, "#ff6a2b", 0.9)
    svg.poly(star_points(128, 128, 118, 52, 11), fill=AMBER["main"], opacity=0.9)
    svg.poly(star_points(128, 128, 76, 34, 9, rot=-70), fill=AMBER["pale"])
    svg.circle(128, 128, 26, fill="#ffffff")
    return write(name, svg, "explosion burst: the Hive ship's 'Boom' part, scaled and faded by BigAlienExplode")


def bust(name, desc, skin, hair, suit, accent, hair_style="short", beard=False, visor=False):
    """A character from the chest up, facing the viewer, in clean flat shapes."""
    w, h = 420, 500
    svg = Svg(w, h)
    cx = w / 2
    # shoulders and suit
    svg.path("M30 500 C40 380 110 330 %s 325 C%s 330 %s 380 %s 500 Z" % (f(cx), f(w - 110 + 0), f(w - 40), f(w - 30)),
             fill=suit, stroke=INK, stroke_width=5)
    svg.path("M%s 330 L%s 420 L%s 330" % (f(cx - 45), f(cx), f(cx + 45)), fill="none", stroke=accent, stroke_width=8,
             stroke_linejoin="round")
    svg.rect(cx - 120, 400, 60, 18, rx=6, fill=accent)  # rank patch
    # neck and head
    svg.rect(cx - 32, 250, 64, 90, fill=darken(skin, 0.15), stroke=INK, stroke_width=4)
    svg.ellipse(cx, 190, 92, 112, fill=skin, stroke=INK, stroke_width=5)
    if hair_style == "short":
        svg.path("M%s 170 C%s 70 %s 70 %s 170 C%s 120 %s 110 %s 170 Z" % (
            f(cx - 95), f(cx - 80), f(cx + 80), f(cx + 95), f(cx + 60), f(cx - 60), f(cx - 95)),
            fill=hair, stroke=INK, stroke_width=4)
    elif hair_style == "long":
        svg.path("M%s 300 C%s 60 %s 60 %s 300 L%s 300 C%s 170 %s 120 %s 130 C%s 120 %s 170 %s 300 Z" % (
            f(cx - 110), f(cx - 120), f(cx + 120), f(cx + 110), f(cx + 82), f(cx + 90), f(cx + 40), f(cx),
            f(cx - 40), f(cx - 90), f(cx - 82)), fill=hair, stroke=INK, stroke_width=4)
    elif hair_style == "hood":
        svg.path("M%s 330 C%s 40 %s 40 %s 330 L%s 300 C%s 130 %s 130 %s 300 Z" % (
            f(cx - 140), f(cx - 130), f(cx + 130), f(cx + 140), f(cx + 100), f(cx + 90), f(cx - 90), f(cx - 100)),
            fill=hair, stroke=INK, stroke_width=5)
    # face
    for ex in (-34, 34):
        svg.ellipse(cx + ex, 190, 10, 12, fill=INK)
        svg.path("M%s 166 L%s 162" % (f(cx + ex - 16), f(cx + ex + 16)), stroke=darken(hair, 0.2), stroke_width=6,
                 stroke_linecap="round")
    svg.path("M%s 250 Q%s 262 %s 250" % (f(cx - 26), f(cx), f(cx + 26)), fill="none", stroke=INK, stroke_width=5,
             stroke_linecap="round")
    if beard:
        svg.path("M%s 225 C%s 300 %s 300 %s 225 C%s 275 %s 275 %s 225 Z" % (
            f(cx - 80), f(cx - 40), f(cx + 40), f(cx + 80), f(cx + 30), f(cx - 30), f(cx - 80)),
            fill=hair, stroke=INK, stroke_width=4)
    if visor:
        svg.rect(cx - 90, 172, 180, 36, rx=16, fill=HIVE["light"], opacity=0.55, stroke=INK, stroke_width=4)
    return write(name, svg, desc)


def queen(name):
    w, h = 520, 560
    svg = Svg(w, h)
    cx = w / 2
    svg.glow(cx, 240, 250, HIVE["main"], 0.5)
    for i in range(7):
        a = -160 + i * 23.3
        x, y = polar(cx, 250, 230, a)
        svg.path("M%s 250 Q%s %s %s %s" % (f(cx), f((cx + x) / 2), f(min(y, 240) - 30), f(x), f(y)), fill="none",
                 stroke=HIVE["light"], stroke_width=10, stroke_linecap="round", opacity=0.8)
    svg.ellipse(cx, 330, 150, 210, fill=svg.linear(0, 120, 0, 540, [(0, HIVE["main"]), (1, HIVE["dark"])]),
                stroke=INK, stroke_width=6)
    svg.ellipse(cx, 200, 110, 120, fill=HIVE["deep"], stroke=INK, stroke_width=6)
    for ex in (-44, 44):
        svg.glow(cx + ex, 200, 40, "#d6ff6a", 0.9)
        svg.ellipse(cx + ex, 200, 16, 24, fill="#f4ffd0")
    svg.poly([(cx - 70, 100), (cx - 40, 30), (cx, 80), (cx + 40, 30), (cx + 70, 100)], fill=HIVE["light"], stroke=INK,
             stroke_width=5)
    return write(name, svg, "the Hive's queen: a crowned living shape with glowing eyes")


def ring_gate(name, lit):
    svg = Svg(600, 600)
    c = AMBER["light"] if lit else STEEL["mid"]
    if lit:
        svg.glow(300, 300, 300, AMBER["main"], 0.8)
    svg.circle(300, 300, 230, fill="none", stroke=INK, stroke_width=70)
    svg.circle(300, 300, 230, fill="none", stroke=c, stroke_width=52)
    for i in range(12):
        x, y = polar(300, 300, 230, i * 30)
        svg.rect(x - 14, y - 14, 28, 28, fill=darken(c, 0.35), stroke=INK, stroke_width=4,
                 transform="rotate(%d %s %s)" % (i * 30, f(x), f(y)))
    if lit:
        svg.circle(300, 300, 150, fill="#fff6d8", opacity=0.55)
    return write(name, svg, "a ring gate of the old builders, %s" % ("burning like a lamp" if lit else "dark"))


def radar(name):
    svg = Svg(200, 200)
    svg.circle(100, 100, 96, fill=HIVE["dark"], opacity=0.7, stroke=HIVE["light"], stroke_width=4)
    for r in (64, 32):
        svg.circle(100, 100, r, fill="none", stroke=HIVE["main"], stroke_width=3, opacity=0.8)
    svg.path("M100 100 L196 100 A96 96 0 0 0 168 32 Z", fill=HIVE["light"], opacity=0.45)
    return write(name, svg, "radar ring: pulses on the galaxy-3 page")


def lane_lights(svg):
    for i in range(26):
        x = 80 + i * 72
        y = 640 - 180 * math.sin(i / 25 * math.pi) + 30 * math.sin(i)
        svg.glow(x, y, 26, AMBER["main"], 0.8)
        svg.circle(x, y, 5, fill=AMBER["pale"])


def drifter_station(svg):
    svg.rect(1250, 280, 520, 70, rx=20, fill=STEEL["dark"], stroke=INK, stroke_width=6)
    svg.circle(1510, 315, 150, fill="none", stroke=STEEL["mid"], stroke_width=26)
    svg.rect(1480, 120, 60, 400, rx=12, fill=STEEL["deep"], stroke=INK, stroke_width=6)
    for i in range(6):
        svg.rect(1280 + i * 80, 300, 40, 26, fill=AMBER["light"], opacity=0.85)


def bridge(svg, tint):
    """The inside of a ship's bridge: a wide window over space and a console."""
    svg.rect(0, 0, W, H, fill=darken(tint, 0.75))
    svg.path("M160 120 L1760 120 L1860 700 L60 700 Z", fill=svg.linear(0, 120, 0, 700, [(0, SPACE["void"]),
                                                                                       (1, darken(tint, 0.3))]),
             stroke=STEEL["deep"], stroke_width=24)
    svg.stars(77, 140, 200, 140, 1720, 680)
    svg.path("M0 760 L1920 760 L1920 1080 L0 1080 Z", fill=STEEL["black"])
    svg.path("M120 760 L1800 760 L1700 860 L220 860 Z", fill=STEEL["deep"], stroke=INK, stroke_width=6)
    for i in range(10):
        svg.rect(300 + i * 135, 785, 90, 40, rx=8, fill=AMBER["main"] if i % 3 else HIVE["main"], opacity=0.8)


def burning_planet(cx, cy, r, seed):
    def draw(svg):
        svg.planet(cx, cy, r, "#c7603a", "#2a0d12", lit_from=(0.6, -0.5), atmosphere="#ff6a2b")
        fire(svg, cx, cy, r * 0.9, seed)
    return draw


def build_pictures():
    pics = {}
    pics["hive_big"] = hive_ship("hive_big.svg", 512, 384, 3, "a big Hive ship (Big_Alien, BigAlien parts)")
    pics["hive_small"] = hive_ship("hive_small.svg", 192, 144, 8, "a small Hive ship (SmallAlien parts)")
    pics["boom"] = explosion("boom.svg")
    pics["captain"] = bust("captain.svg", "the captain: short dark hair, amber-trimmed navy coat",
                           "#e2b48f", "#2b1d14", SPACE["indigo"], AMBER["main"])
    pics["tobi"] = bust("tobi.svg", "Tobi, the pilot: ginger, a scout's visor", "#f0c9a4", "#c3561f",
                        SPACE["blue"], HIVE["light"], visor=True)
    pics["marta"] = bust("marta.svg", "Marta, the engineer: long grey-streaked hair, steel overalls", "#c89676",
                         "#6b6f7c", STEEL["dark"], AMBER["light"], hair_style="long")
    pics["ness"] = bust("ness.svg", "Old Ness of the drifters: hooded, bearded, patched coat", "#b98a66",
                        "#5b3aa6", "#4a3328", AMBER["main"], hair_style="hood", beard=True)
    pics["queen"] = queen("queen.svg")
    pics["gate_dark"] = ring_gate("gate_dark.svg", False)
    pics["gate_lit"] = ring_gate("gate_lit.svg", True)
    pics["radar"] = radar("radar.svg")

    def arden(svg):
        svg.planet(960, 820, 520, "#5aa0e8", "#0b1f4a", lit_from=(-0.4, -0.8), atmosphere="#8fd0ff",
                   bands=[(-0.5, "#ffffff", 0.2), (-0.2, "#ffffff", 0.15)], seed=2)
        city_lights(svg, 960, 820, 520, 5)
    pics["bg_arden"] = background("bg_arden.svg", "Arden at night, its cities lit", 10, SPACE["void"], SPACE["navy"],
                                  extra=arden)
    pics["bg_dark"] = background("bg_dark.svg", "deep space with a violet haze", 11, SPACE["void"], SPACE["deep"],
                                 nebula=[SPACE["violet"], SPACE["purple"], HIVE["deep"]])
    pics["bg_cities"] = background("bg_cities.svg", "Arden close up: the night side and its cities", 12,
                                   SPACE["void"], SPACE["indigo"], extra=lambda s: (
                                       s.planet(960, 1500, 1000, "#5aa0e8", "#0b1f4a", lit_from=(0, -1),
                                                atmosphere="#8fd0ff"),
                                       city_lights(s, 960, 1500, 1000, 7, n=160)))
    pics["bg_fleet"] = background("bg_fleet.svg", "the home fleet's course lines over Arden", 13, SPACE["void"],
                                  SPACE["blue"], extra=lambda s: (
                                      s.planet(260, 900, 420, "#5aa0e8", "#0b1f4a", lit_from=(0.5, -0.6),
                                               atmosphere="#8fd0ff"),
                                      [s.path("M%d 1080 Q900 %d 1920 %d" % (200 + i * 150, 500 - i * 40, 200 + i * 60),
                                              fill="none", stroke=AMBER["main"], stroke_width=3, opacity=0.35)
                                       for i in range(5)]))
    pics["bg_battle"] = background("bg_battle.svg", "the battle: gun traces across the dark", 14, SPACE["void"],
                                   SPACE["violet"], nebula=[HIVE["deep"], SPACE["purple"]], extra=lambda s: [
                                       s.path("M%d %d L%d %d" % (100 + i * 180, 1000 - i * 30, 900 + i * 100,
                                                                 300 + (i % 3) * 90),
                                              stroke=AMBER["light"], stroke_width=5, opacity=0.6,
                                              stroke_linecap="round") for i in range(8)])
    pics["bg_burning"] = background("bg_burning.svg", "Arden burning", 15, "#12040a", "#3a0d12",
                                    extra=burning_planet(960, 700, 440, 4))
    pics["bg_burning_far"] = background("bg_burning_far.svg", "Arden burning, far behind the fleet", 16, "#0a0410",
                                        "#2a0a14", extra=burning_planet(1500, 760, 220, 9))
    pics["bg_bridge"] = background("bg_bridge.svg", "the bridge of the captain's ship", 17, SPACE["void"],
                                   SPACE["navy"], extra=lambda s: bridge(s, SPACE["indigo"]))
    pics["bg_open"] = background("bg_open.svg", "open space after the jump, blue and wide", 18, "#10306a", "#2256a0",
                                 nebula=[SPACE["ice"], SPACE["haze"], "#5aa0e8"])
    pics["bg_nebula"] = background("bg_nebula.svg", "the quiet nebula of galaxy 2", 19, SPACE["void"], "#1b2a4a",
                                   nebula=["#4a6fa8", "#7a5fc0", "#2f8f9a"])
    pics["bg_lane"] = background("bg_lane.svg", "a trade lane: a river of lights", 20, SPACE["void"], SPACE["navy"],
                                 nebula=["#4a6fa8", SPACE["violet"]], extra=lane_lights)
    pics["bg_drifters"] = background("bg_drifters.svg", "a drifter station on the trade lane", 21, SPACE["void"],
                                     "#1b2a4a", extra=lambda s: (lane_lights(s), drifter_station(s)))
    pics["bg_red"] = background("bg_red.svg", "the red stars of galaxy 3 and their giant", 22, "#14040a", "#3a1020",
                                nebula=["#a0302a", "#6a1a40"], extra=lambda s: s.planet(
                                    1550, 300, 380, "#ff8a4a", "#5a0d12", lit_from=(-0.2, 0.3), atmosphere="#ff5a2b"))
    pics["bg_yard"] = background("bg_yard.svg", "the drifter shipyards in the red giant's shadow", 23, "#14040a",
                                 "#2a0d1a", extra=lambda s: [s.rect(120 + i * 440, 140, 40, 820, fill=STEEL["deep"],
                                                                    stroke=INK, stroke_width=6)
                                                             for i in range(5)])
    pics["bg_frost"] = background("bg_frost.svg", "the cold white stars of galaxy 4", 24, "#0a1424", "#3a5a7a",
                                  nebula=[SPACE["ice"], "#9fc8e8", "#ffffff"])
    pics["bg_hive"] = background("bg_hive.svg", "the heart of the Hive: green sky, living light", 25, "#02140f",
                                 HIVE["dark"], nebula=[HIVE["main"], HIVE["deep"], "#3aa070"])
    return pics


# ================================================================ scene building

def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "m_sizeDelta": list(size), "m_anchorMin": list(anchor),
            "m_anchorMax": list(anchor), "m_pivot": list(pivot), "m_anchoredPosition": list(pos)}


def stretch(inset=(0, 0)):
    return {"type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": list(inset)}


def image(name, sprite, size, pos=(0, 0), active=True, color=None, extra=None):
    img = {"type": "Image", "m_sprite": sprite, "m_raycastTarget": False, "m_preserveAspect": True}
    if color:
        img["m_color"] = color
    o = {"name": name, "layer": "UI", "components": [rect(size, pos), img]}
    if not active:
        o["active"] = False
    if extra:
        o["components"] += extra
    return o


def text_child(text_id, size_delta=(-80, -56), max_size=44, min_size=18, color="#F4F1FF", bold=False):
    t = {"type": "Text", "m_fontSize": max_size, "m_alignment": "MiddleCenter", "m_color": color,
         "m_raycastTarget": False, "m_bestFit": True, "m_minSize": min_size, "m_maxSize": max_size,
         "m_horizontalOverflow": "Wrap", "m_verticalOverflow": "Truncate", "m_lineSpacing": 1.1}
    if bold:
        t["m_fontStyle"] = "Bold"
    return {"name": "Text", "layer": "UI", "components": [stretch(size_delta), t,
                                                           {"type": "TextLocalization", "stringID": text_id}]}


def caption(text_id, pos=(0, -420), size=(1560, 180)):
    """The narrator's box: dark glass with an amber rim."""
    return {"name": "Caption", "layer": "UI",
            "components": [rect(size, pos), {"type": "Image", "m_sprite": "art/comics/caption_box.svg",
                                             "m_type": "Sliced", "m_border": [28, 28, 28, 28],
                                             "m_raycastTarget": False}],
            "children": [text_child(text_id)]}


def speech(text_id, pos, size=(900, 260), tail_left=True):
    """A character's speech: a pale bubble with a tail towards the speaker."""
    tail_x = -size[0] / 2 + 90 if tail_left else size[0] / 2 - 90
    return {"name": "Speech", "layer": "UI",
            "components": [rect(size, pos), {"type": "Image", "m_sprite": "art/comics/speech_box.svg",
                                             "m_type": "Sliced", "m_border": [36, 36, 36, 36],
                                             "m_raycastTarget": False}],
            "children": [
                {"name": "Tail", "layer": "UI",
                 "components": [rect((90, 80), (tail_x, -size[1] / 2 - 30), pivot=(0.5, 0.5)),
                                {"type": "Image", "m_sprite": "art/comics/speech_tail%s.svg" % ("" if tail_left else "_r"),
                                 "m_raycastTarget": False}]},
                text_child(text_id, size_delta=(-90, -60), color="#141833")]}


EXPLODE = {"type": "Animation", "m_states": [{
    "name": "BigAlienExplode", "loop": False, "length": 1.0,
    "tracks": [
        {"target": "", "property": "alpha", "keys": [[0, 1], [0.15, 1], [0.55, 0]]},
        {"target": "Boom", "property": "active", "keys": [[0, True], [0.95, False]]},
        {"target": "Boom", "property": "scale", "ease": "easeOutQuad", "keys": [[0, [0.2, 0.2]], [0.6, [1.6, 1.6]]]},
        {"target": "Boom", "property": "alpha", "keys": [[0, 1], [0.5, 1], [0.95, 0]]}]}]}


def alien(name, pos, big=True, scale=1.0, explodes=False, flip=False):
    size = (360 * scale, 270 * scale) if big else (150 * scale, 112 * scale)
    o = image(name, "art/comics/hive_big.svg" if big else "art/comics/hive_small.svg", size, pos)
    if flip:
        o["scale"] = [-1, 1, 1]
    if explodes:
        o["components"].append(EXPLODE)
        o["children"] = [image("Boom", "art/comics/boom.svg", (size[0] * 0.9, size[0] * 0.9), active=False)]
    return o


def ship(name, kind, pos, width=420, flip=False, active=True):
    o = image(name, "art/ships/%s.svg" % kind, (width, width / 2), pos, active=active)
    if flip:
        o["scale"] = [-1, 1, 1]
    return o


def character(name, who, pos, height=520):
    return image(name, "art/comics/%s.svg" % who, (height * 0.84, height), pos)


def frame(name, parts, background=None):
    children = []
    if background:
        children.append(image("Background", background, (W, H)))
    children += parts
    return {"name": name, "layer": "UI", "active": False, "components": [rect((W, H))], "children": children}


def button(name, text_id, anchor, pos, size, call, active=True):
    o = {"name": name, "layer": "UI",
         "components": [rect(size, pos, anchor=anchor, pivot=anchor),
                        {"type": "Image", "m_sprite": "art/ui/button.svg", "m_type": "Sliced",
                         "m_border": [40, 36, 40, 30], "m_pixelsPerUnitMultiplier": 1.4},
                        {"type": "Button", "m_onClick": [call]}],
         "children": [text_child(text_id, size_delta=(-50, -24), max_size=34, min_size=16, color="#4D2D00",
                                 bold=True)]}
    if not active:
        o["active"] = False
    return o


def tap_catcher(call, name="Tap"):
    return {"name": name, "layer": "UI",
            "components": [stretch(), {"type": "Image", "m_color": "#00000000"},
                           {"type": "Button", "m_transition": "None", "m_onClick": [call]}]}


def canvas(children):
    return {"name": "Canvas", "layer": "UI",
            "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                           {"type": "CanvasScaler", "m_uiScaleMode": "ScaleWithScreenSize",
                            "m_referenceResolution": [W, H], "m_screenMatchMode": "Expand"}],
            "children": children}


def camera(color="#000000"):
    return {"name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera", "m_backgroundColor": color}]}


def curtain(alpha_hex):
    return {"name": "Curtain", "layer": "UI",
            "components": [stretch((400, 400)), {"type": "Image", "m_color": "#000000" + alpha_hex,
                                                  "m_raycastTarget": False}]}


def save_scene(name, objects):
    with open(os.path.join(SCENES, name), "w", encoding="utf-8", newline="\n") as fh:
        json.dump({"objects": objects}, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


def scatter(prefix, count, seed, big, box, scale=(0.6, 1.0), explodes=False):
    rnd = random.Random(seed)
    out = []
    for n in range(1, count + 1):
        x = rnd.uniform(box[0], box[2])
        y = rnd.uniform(box[1], box[3])
        out.append(alien("%s%d" % (prefix, n), (round(x), round(y)), big=big, scale=round(rnd.uniform(*scale), 2),
                         explodes=explodes, flip=rnd.random() < 0.4))
    return out


def intro_id(k):
    return "ID_COMICS_INTRO_%02d" % (k + 1)


def opening(p):
    frames = [
        frame("Frame0", [image("Big_Alien", p["hive_big"], (900, 675), (0, 760)), caption(intro_id(0))]),
        frame("Frame1", scatter("BigAlien", 11, 1, True, (-820, -120, 820, 380)) +
              scatter("SmallAlien", 10, 2, False, (-880, -200, 880, 420), scale=(0.8, 1.0)) + [caption(intro_id(1))]),
        frame("Frame2", scatter("BigAlien", 6, 3, True, (-800, 150, 800, 400), scale=(0.5, 0.8)) +
              scatter("SmallAlien", 8, 4, False, (-860, 50, 860, 440)) + [caption(intro_id(2), pos=(0, 420))]),
        frame("Frame3", [ship("Ship%d" % i, k, (-650 + i * 330, -150 + (i % 2) * 140), 380)
                         for i, k in enumerate(["overlord_1", "raider_1", "stalker_1", "rogue_1", "scout_1"])] +
              [caption(intro_id(3))]),
        frame("Frame4", [ship("Ship1", "overlord_1", (-520, -60), 560), ship("Ship2", "raider_1", (-300, 220), 360),
                         alien("Alien1", (520, 120), scale=0.9, flip=True), alien("Alien2", (700, -160), scale=0.6,
                                                                                  flip=True),
                         caption(intro_id(4))]),
        frame("Frame5", [ship("Gunship", "overlord_1", (-620, -180), 620)] +
              [alien("BigAlienExplode%d" % n, (200 + (n % 3) * 230, 330 - n * 110 + (n % 2) * 60), scale=0.65,
                     explodes=True, flip=True) for n in range(1, 6)] + [caption(intro_id(5))]),
        frame("Frame6", scatter("BigAlien", 20, 6, True, (-850, -200, 850, 420), scale=(0.35, 0.6), explodes=True) +
              [caption(intro_id(6))]),
        frame("Frame7", [character("Captain", "captain", (-560, -20), 700),
                         speech("ID_COMICS_SPEAK_ORDER", (360, 170), size=(1000, 300)),
                         caption(intro_id(7), pos=(300, -400), size=(1200, 170))]),
        frame("Frame8", [ship("Ship%d" % i, k, (-500 + i * 300, -80 + i * 70), 300 - i * 20)
                         for i, k in enumerate(["scout_1", "rogue_1", "stalker_1", "raider_1"])] +
              [caption(intro_id(8))]),
        frame("Frame9", [ship("Ship1", "scout_1", (-560, -120), 460), caption(intro_id(9), pos=(0, 420))]),
        frame("Frame10", [image("SecondBack", p["bg_open"], (W, H), color="#FFFFFF00"),
                          ship("Ship0", "scout_1", (0, -160), 520), ship("Ship1", "rogue_1", (-460, 40), 300),
                          ship("Ship2", "raider_1", (460, 120), 300), caption(intro_id(10))]),
    ]
    backs = [p["bg_arden"], p["bg_dark"], p["bg_cities"], p["bg_fleet"], p["bg_battle"], p["bg_battle"],
             p["bg_battle"], p["bg_bridge"], p["bg_dark"], p["bg_burning"], p["bg_burning_far"]]
    call = {"object": "Comics", "component": "Comics", "method": "nextFrame"}
    objects = [
        {"template": "Managers"},
        camera("#04061A"),
        canvas([image("Back", backs[0], (W, H)), {"name": "Frames", "layer": "UI", "components": [stretch()],
                                                    "children": frames},
                tap_catcher(call),
                button("Exit", "ID_COMICS_SKIP", (1, 1), (-30, -30), (300, 100),
                       {"object": "Comics", "component": "Comics", "method": "closeComics"}),
                curtain("00")]),
        {"name": "Comics", "components": [{
            "type": "Comics", "comicsBacksImages": backs, "back": "Canvas/Back", "curtain": "Canvas/Curtain",
            "FrameObj": ["Canvas/Frames/Frame%d" % k for k in range(11)],
            "Frame10Ship": ["Canvas/Frames/Frame10/Ship%d" % i for i in range(3)],
            "secondBack": "Canvas/Frames/Frame10/SecondBack",
            "exitButton": "Canvas/Exit",
            "autoSkipTime": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}]},
    ]
    save_scene("Comics.json", objects)


def ep_id(g, k):
    return "ID_COMICS_EP%d_%02d" % (g, k + 1)


def episode_pages(p):
    g1 = [
        frame("Frame0", [ship("Ship", "scout_1", (-200, 0), 640), caption(ep_id(1, 0))], p["bg_open"]),
        frame("Frame1", [ship("Ship", "rogue_1", (300, 60), 380), caption(ep_id(1, 1))], p["bg_dark"]),
        frame("Frame2", [ship("Ship1", "scout_1", (-420, 60), 360), ship("Ship2", "raider_1", (380, -60), 320),
                         caption(ep_id(1, 2))], p["bg_nebula"]),
        frame("Frame3", [ship("Ship", "scout_1", (-620, -200), 320), caption(ep_id(1, 3))], p["bg_lane"]),
        frame("Frame4", [character("Ness", "ness", (-600, -40), 640),
                         speech("ID_COMICS_SPEAK_NESS_HELLO", (300, 220), size=(900, 240)),
                         caption(ep_id(1, 4))], p["bg_drifters"]),
        frame("Frame5", [character("Ness", "ness", (560, -40), 640),
                         speech("ID_COMICS_SPEAK_NESS_ASK", (-240, 230), size=(900, 240), tail_left=False),
                         caption(ep_id(1, 5), pos=(-200, -410), size=(1300, 170))],
              p["bg_drifters"]),
        frame("Frame6", [character("Captain", "captain", (-560, -40), 640),
                         speech("ID_COMICS_SPEAK_CAPTAIN_HIVE", (320, 230), size=(900, 240)),
                         caption(ep_id(1, 6))], p["bg_bridge"]),
        frame("Frame7", [character("Ness", "ness", (560, -40), 640),
                         caption(ep_id(1, 7), pos=(-200, -380), size=(1300, 240))], p["bg_drifters"]),
    ]
    g2 = [
        frame("Frame0", [alien("AlienShip", (420, 160), scale=1.2), caption(ep_id(2, 0))], p["bg_nebula"]),
        frame("Frame1", [ship("Spaceship", "scout_1", (-520, -160), 420), alien("Watcher", (520, 260), scale=0.5),
                         caption(ep_id(2, 1))], p["bg_nebula"]),
        frame("Frame2", [alien("AlienShip", (460, 200), scale=0.9), ship("Spaceship", "scout_1", (-700, 120), 300),
                         character("Tobi", "tobi", (-640, -160), 520),
                         speech("ID_COMICS_SPEAK_TOBI", (100, -60), size=(820, 220)),
                         caption(ep_id(2, 2), pos=(200, -420), size=(1100, 170))], p["bg_nebula"]),
        frame("Frame3", [alien("AlienShip", (0, 120), scale=1.5), caption(ep_id(2, 3))], p["bg_dark"]),
        frame("Frame4", [character("Ness", "ness", (-580, -40), 640),
                         caption(ep_id(2, 4), pos=(300, -380), size=(1200, 200))], p["bg_drifters"]),
        frame("Frame5", [ship("Ship1", "scout_1", (-400, -40), 400), ship("Ship2", "rogue_1", (360, 120), 320),
                         caption(ep_id(2, 5))], p["bg_lane"]),
        frame("Frame6", [ship("Ship", "scout_1", (-600, -220), 300), caption(ep_id(2, 6))], p["bg_red"]),
        frame("Frame7", [image("Gate", p["gate_dark"], (460, 460), (-420, 80)), caption(ep_id(2, 7))], p["bg_red"]),
        frame("Frame8", [image("Gate", p["gate_dark"], (380, 380), (420, 120)),
                         alien("Alien", (-420, 160), scale=0.6), caption(ep_id(2, 8))], p["bg_red"]),
        frame("Frame9", [alien("AlienShip", (-300, 120), scale=0.8, flip=True), caption(ep_id(2, 9))], p["bg_red"]),
    ]
    g3 = [
        frame("Frame0", [ship("Spaceship", "overlord_2", (-500, -120), 640), caption(ep_id(3, 0))], p["bg_yard"]),
        frame("Frame1", [frame_background_radar(p), caption(ep_id(3, 1))]),
        frame("Frame2", scatter("Alien", 9, 31, True, (-850, -100, 850, 400), scale=(0.4, 0.8)) +
              [ship("Ship", "overlord_2", (0, -220), 420), caption(ep_id(3, 2))], p["bg_red"]),
        frame("Frame3", [alien("BigAlien1", (320, 160), scale=1.6, explodes=True),
                         ship("Gunship", "overlord_2", (-560, -160), 600), caption(ep_id(3, 3))], p["bg_red"]),
        frame("Frame4", [character("Marta", "marta", (-580, -40), 640),
                         speech("ID_COMICS_SPEAK_MARTA_LOGS", (320, 220), size=(900, 240)),
                         caption(ep_id(3, 4), pos=(300, -400), size=(1200, 170))], p["bg_bridge"]),
        frame("Frame5", [character("Queen", "queen", (0, 120), 640), caption(ep_id(3, 5))], p["bg_hive"]),
        frame("Frame6", [image("Gate", p["gate_lit"], (460, 460), (420, 120)), alien("Alien", (-380, 160), scale=0.6),
                         caption(ep_id(3, 6))], p["bg_red"]),
        frame("Frame7", [ship_scaled("Spaceship", "overlord_2", (-420, -100), 0.45), caption(ep_id(3, 7))],
              p["bg_frost"]),
    ]
    g4 = [
        frame("Frame0", [character("Tobi", "tobi", (-580, -40), 640),
                         speech("ID_COMICS_SPEAK_TOBI_SING", (320, 220), size=(900, 240)),
                         caption(ep_id(4, 0), pos=(300, -400), size=(1200, 170))], p["bg_frost"]),
        frame("Frame1", [character("Marta", "marta", (560, -40), 640),
                         speech("ID_COMICS_SPEAK_MARTA_NO", (-260, 220), size=(600, 200), tail_left=False),
                         caption(ep_id(4, 1), pos=(-300, -400), size=(1200, 170))], p["bg_bridge"]),
        frame("Frame2", [image("Gate", p["gate_dark"], (520, 520), (0, 120)), caption(ep_id(4, 2))], p["bg_frost"]),
        frame("Frame3", [image("Gate", p["gate_lit"], (420, 420), (-420, 140)), alien("Alien", (420, 160), scale=0.7),
                         caption(ep_id(4, 3))], p["bg_frost"]),
        frame("Frame4", [image("Gate1", p["gate_lit"], (300, 300), (-560, 160)),
                         image("Gate2", p["gate_lit"], (240, 240), (0, 260)),
                         image("Gate3", p["gate_lit"], (180, 180), (520, 330)), caption(ep_id(4, 4))], p["bg_dark"]),
        frame("Frame5", [caption(ep_id(4, 5), pos=(0, 420))], p["bg_burning"]),
        frame("Frame6", [character("Queen", "queen", (380, 120), 560), image("Gate", p["gate_dark"], (300, 300),
                                                                              (-460, 160)),
                         caption(ep_id(4, 6))], p["bg_hive"]),
        frame("Frame7", [character("Captain", "captain", (-580, -40), 640),
                         speech("ID_COMICS_SPEAK_CAPTAIN_COURSE", (320, 220), size=(900, 240)),
                         caption(ep_id(4, 7), pos=(300, -400), size=(1200, 170))], p["bg_bridge"]),
    ]
    g5 = [
        frame("Frame0", [image("Gate", p["gate_lit"], (620, 620), (0, 140)), caption(ep_id(5, 0))], p["bg_hive"]),
        frame("Frame1", [image("Gate", p["gate_lit"], (300, 300), (-560, 200)),
                         ship("Ship", "overlord_2", (300, -100), 520), caption(ep_id(5, 1))], p["bg_hive"]),
        frame("Frame2", [character("Queen", "queen", (0, 100), 700), caption(ep_id(5, 2))], p["bg_hive"]),
        frame("Frame3", scatter("Alien", 12, 51, False, (-880, -100, 880, 420), scale=(0.8, 1.2)) +
              [character("Queen", "queen", (-520, 80), 460), caption(ep_id(5, 3))], p["bg_hive"]),
        frame("Frame4", scatter("Alien", 14, 52, False, (-880, 0, 880, 440), scale=(0.6, 1.0)) +
              [ship("Ship", "overlord_2", (-420, -180), 420), caption(ep_id(5, 4))], p["bg_dark"]),
        frame("Frame5", [character("Captain", "captain", (-580, -40), 640),
                         speech("ID_COMICS_SPEAK_CAPTAIN_HOLD", (320, 220), size=(820, 220)),
                         caption(ep_id(5, 5), pos=(300, -400), size=(1200, 170))], p["bg_bridge"]),
        frame("Frame6", [caption(ep_id(5, 6), pos=(0, 420))], p["bg_burning_far"]),
        frame("Frame7", [image("Gate", p["gate_dark"], (360, 360), (520, 160)),
                         ship("Ship", "scout_2", (-460, -60), 480), caption(ep_id(5, 7))], p["bg_open"]),
    ]
    kinds = ["CommonEpisodeComics", "Episode2Comics", "Episode3Comics", "Episode4Comics", "Episode5Comics"]
    pages = []
    for g, (kind, frames) in enumerate(zip(kinds, [g1, g2, g3, g4, g5])):
        page = "Page%d" % (g + 1)
        pages.append({
            "name": page, "layer": "UI", "active": False,
            "components": [stretch(), {
                "type": kind, "curtain": "Canvas/Curtain", "exitButton": "Canvas/Exit",
                "FrameObj": ["Canvas/Pages/%s/Frames/Frame%d" % (page, k) for k in range(len(frames))],
                "autoSkipTime": [0] * len(frames)}],
            "children": [{"name": "Frames", "layer": "UI", "components": [stretch()], "children": frames},
                         tap_catcher({"object": "Canvas/Pages/" + page, "component": kind, "method": "nextFrame"})]})
    objects = [
        {"template": "Managers"},
        camera("#04061A"),
        canvas([{"name": "Pages", "layer": "UI", "components": [stretch()], "children": pages},
                button("Exit", "ID_COMICS_CONTINUE", (1, 1), (-30, -30), (320, 100),
                       {"object": "Canvas", "component": "ComicsEpisodes", "method": "closeComics"}),
                curtain("FF")]),
    ]
    objects[2]["components"].append({"type": "ComicsEpisodes", "curtain": "Canvas/Curtain",
                                     "FrameObj": ["Canvas/Pages/Page%d" % (g + 1) for g in range(5)]})
    save_scene("ComicsEpisodes.json", objects)


def frame_background_radar(p):
    return {"name": "Background", "layer": "UI", "components": [rect((W, H)), {
        "type": "Image", "m_sprite": p["bg_bridge"], "m_raycastTarget": False}],
        "children": [image("Radar", p["radar"], (150, 150), (0, 330))]}


def ship_scaled(name, kind, pos, scale):
    o = ship(name, kind, pos, 640)
    o["scale"] = [scale, scale, 1]
    return o


def intermediate(p):
    call = {"object": "Canvas", "component": "ComicsIntermediate", "method": "showComics"}
    objects = [
        {"template": "Managers"},
        camera("#04061A"),
        canvas([
            {"name": "Background", "layer": "UI", "components": [stretch(), {"type": "Image", "m_sprite": p["bg_dark"],
                                                                            "m_raycastTarget": False}]},
            image("Illustration", p["captain"], (560, 667), (-560, -40)),
            {"name": "Panel", "layer": "UI",
             "components": [rect((1080, 760), (330, 10)), {"type": "Image", "m_sprite": "art/comics/caption_box.svg",
                                                           "m_type": "Sliced", "m_border": [28, 28, 28, 28],
                                                           "m_raycastTarget": False}],
             "children": [{"name": "Text", "layer": "UI", "components": [
                 stretch((-100, -90)),
                 {"type": "Text", "m_fontSize": 40, "m_alignment": "MiddleLeft", "m_color": "#F4F1FF",
                  "m_raycastTarget": False, "m_bestFit": True, "m_minSize": 18, "m_maxSize": 40,
                  "m_horizontalOverflow": "Wrap", "m_verticalOverflow": "Truncate", "m_lineSpacing": 1.1},
                 {"type": "TextLocalization", "doNotResolveTokens": True}]}]},
            tap_catcher(call),
            button("Close", "ID_CLOSE", (1, 0), (-40, 40), (300, 100),
                   {"object": "Canvas", "component": "ComicsIntermediate", "method": "closeComics"}),
        ]),
    ]
    objects[2]["components"].append({
        "type": "ComicsIntermediate", "CloseButton": "Canvas/Close", "Background": "Canvas/Background",
        "ComicsText": "Canvas/Panel/Text", "Illustration": "Canvas/Illustration",
        "m_Illustrations": [p["captain"], p["ness"], p["marta"], p["tobi"], p["queen"]]})
    save_scene("ComicsIntermediate.json", objects)


def boxes():
    svg = Svg(200, 200)
    svg.rect(4, 4, 192, 192, rx=22, fill="#0a0f2e", opacity=0.88, stroke=AMBER["main"], stroke_width=5)
    svg.rect(14, 14, 172, 172, rx=14, fill="none", stroke=AMBER["deep"], stroke_width=2, opacity=0.8)
    write("caption_box.svg", svg, "narrator's caption box: dark glass, amber rim; slice 28 on every side")
    svg = Svg(200, 200)
    svg.rect(5, 5, 190, 190, rx=34, fill="#fbf6ea", stroke=INK, stroke_width=7)
    write("speech_box.svg", svg, "speech bubble: pale paper, ink outline; slice 36 on every side")
    for suffix, pts in (("", [(8, 0), (80, 0), (10, 76)]), ("_r", [(10, 0), (82, 0), (80, 76)])):
        svg = Svg(90, 80)
        svg.poly(pts, fill="#fbf6ea", stroke=INK, stroke_width=6, stroke_linejoin="round")
        svg.rect(4, 0, 82, 7, fill="#fbf6ea")
        write("speech_tail%s.svg" % suffix, svg, "speech bubble tail, pointing %s" % ("left" if not suffix else "right"))


def write_readme():
    lines = ["# Comics pictures", "",
             "Written by `tools/art/comics.py` (which also writes the three comics scenes);",
             "the same rules as the rest of the art set (see ../MANIFEST.md): paths, shapes,",
             "gradients and opacity only. Backgrounds are 1920 x 1080 panels.", "",
             "| picture | what it shows |", "|---|---|"]
    for name, desc in PICTURES:
        lines.append("| art/comics/%s | %s |" % (name, desc))
    lines.append("| art/comics/tutorial_arrow.svg | the tutorials' arrow on the control to use (tools/art/tutorials.py) |")
    with open(os.path.join(ART, "README.md"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")


def main():
    boxes()
    p = build_pictures()
    opening(p)
    episode_pages(p)
    intermediate(p)
    write_readme()
    print("%d comics pictures and 3 scenes written" % len(PICTURES))


if __name__ == "__main__":
    main()
