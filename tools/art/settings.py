"""Settings and about: the row icons (128 x 128, amber marks on a dark disc, the
look of the interface's round buttons) and the about screen's emblem."""

import math

from svglib import Svg, AMBER, HIVE, SPACE, STEEL, INK, WHITE
from ui import rrect

OUT = 6


def disc(s):
    """The common ground of a row icon: a dark glass disc with an amber rim."""
    s.circle(64, 68, 58, fill=AMBER["dark"], stroke=INK, stroke_width=OUT)
    s.circle(64, 64, 58, fill=s.linear(0, 6, 0, 122, [(0, "#2a3170"), (1, "#0e1338")]), stroke=INK, stroke_width=OUT)
    s.circle(64, 64, 50, fill="none", stroke=AMBER["main"], stroke_width=3, opacity=0.8)
    s.ellipse(64, 30, 34, 12, fill=WHITE, opacity=0.12)


def mark(s, d, width=10):
    """An amber stroke mark with a dark outline under it."""
    s.path(d, fill="none", stroke=INK, stroke_width=width + 6, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke=AMBER["light"], stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


def music():
    s = Svg(128, 128)
    disc(s)
    mark(s, "M52 86 V38 L88 30 V78", 9)
    for cx, cy in ((44, 88), (80, 80)):
        s.ellipse(cx, cy, 12, 9, fill=INK)
        s.ellipse(cx, cy - 1, 9, 6.5, fill=AMBER["light"])
    return s


def sfx():
    s = Svg(128, 128)
    disc(s)
    s.path("M34 52 H50 L70 36 V92 L50 76 H34 Z", fill=AMBER["light"], stroke=INK, stroke_width=5,
           stroke_linejoin="round")
    mark(s, "M80 52 Q88 64 80 76", 6)
    mark(s, "M90 42 Q104 64 90 86", 6)
    return s


def casual():
    s = Svg(128, 128)
    disc(s)
    # A lamp: the hint the casual help gives before a wasteful turn.
    s.glow(64, 54, 34, AMBER["light"], 0.55)
    s.path("M64 26 C46 26 36 40 36 54 C36 66 46 72 50 82 H78 C82 72 92 66 92 54 C92 40 82 26 64 26 Z",
           fill=s.linear(0, 26, 0, 82, [(0, "#fff2c8"), (1, AMBER["main"])]), stroke=INK, stroke_width=5)
    s.rect(50, 86, 28, 8, rx=3, fill=STEEL["light"], stroke=INK, stroke_width=3)
    s.rect(54, 96, 20, 7, rx=3, fill=STEEL["mid"], stroke=INK, stroke_width=3)
    s.path("M56 62 L64 52 L72 62", fill="none", stroke=AMBER["deep"], stroke_width=4, stroke_linecap="round")
    return s


def language():
    s = Svg(128, 128)
    disc(s)
    s.circle(64, 64, 32, fill=SPACE["navy"], stroke=INK, stroke_width=10)
    s.circle(64, 64, 32, fill="none", stroke=AMBER["light"], stroke_width=5)
    s.ellipse(64, 64, 14, 32, fill="none", stroke=AMBER["light"], stroke_width=4)
    s.path("M34 54 H94 M34 74 H94", stroke=AMBER["light"], stroke_width=4)
    s.path("M64 32 V96", stroke=AMBER["light"], stroke_width=4)
    return s


def cheats():
    s = Svg(128, 128)
    disc(s)
    # A Hive-green key: something that does not belong to the fair game.
    s.circle(46, 64, 17, fill="none", stroke=INK, stroke_width=16)
    s.circle(46, 64, 17, fill="none", stroke=HIVE["light"], stroke_width=9)
    s.path("M62 64 H98 M88 64 V78 M98 64 V74", fill="none", stroke=INK, stroke_width=16, stroke_linecap="round")
    s.path("M62 64 H98 M88 64 V78 M98 64 V74", fill="none", stroke=HIVE["light"], stroke_width=9,
           stroke_linecap="round")
    return s


def reset():
    s = Svg(128, 128)
    disc(s)
    mark(s, "M88 46 A30 30 0 1 0 94 70", 10)
    s.path("M78 30 L100 40 L86 58 Z", fill=AMBER["light"], stroke=INK, stroke_width=4, stroke_linejoin="round")
    return s


def about():
    s = Svg(128, 128)
    disc(s)
    s.circle(64, 38, 8, fill=AMBER["light"], stroke=INK, stroke_width=4)
    mark(s, "M54 56 H66 V92 M54 92 H78", 10)
    return s


def privacy():
    s = Svg(128, 128)
    disc(s)
    s.path("M64 26 L94 36 V60 C94 80 82 94 64 102 C46 94 34 80 34 60 V36 Z",
           fill=s.linear(0, 26, 0, 102, [(0, "#fff2c8"), (1, AMBER["main"])]), stroke=INK, stroke_width=5,
           stroke_linejoin="round")
    s.path("M50 62 L60 72 L80 50", fill="none", stroke=AMBER["dark"], stroke_width=8, stroke_linecap="round",
           stroke_linejoin="round")
    return s


def choice_frame():
    """The chosen language's mark (160 x 80, sliced 30): an amber glowing rim over an amber-tinted glass."""
    s = Svg(160, 80)
    s.path(rrect(2, 2, 156, 76, 22), fill=AMBER["main"], opacity=0.22)
    s.path(rrect(3, 3, 154, 74, 21), fill="none", stroke=AMBER["light"], stroke_width=5)
    s.path(rrect(9, 9, 142, 62, 16), fill="none", stroke=AMBER["pale"], stroke_width=2, opacity=0.7)
    s.path(rrect(14, 10, 132, 12, 6), fill=WHITE, opacity=0.18)
    return s


def emblem():
    """The about screen's emblem (256 x 256): the home world under the fleet's hex seal."""
    s = Svg(256, 256)
    s.glow(128, 128, 128, AMBER["light"], 0.35)
    s.circle(128, 128, 100, fill=s.linear(0, 28, 0, 228, [(0, "#2a3170"), (1, "#0b1030")]), stroke=INK,
             stroke_width=8)
    s.circle(128, 128, 90, fill="none", stroke=AMBER["main"], stroke_width=4)
    hexa = []
    for i in range(6):
        a = math.radians(60 * i - 90)
        hexa.append((128 + 62 * math.cos(a), 128 + 62 * math.sin(a)))
    s.poly(hexa, fill="none", stroke=AMBER["light"], stroke_width=6, stroke_linejoin="round")
    s.circle(128, 128, 34, fill=s.linear(0, 94, 0, 162, [(0, HIVE["light"]), (1, HIVE["deep"])]), stroke=INK,
             stroke_width=5)
    s.ellipse(118, 116, 14, 8, fill=WHITE, opacity=0.35)
    for i in range(6):
        a = math.radians(60 * i - 90)
        s.circle(128 + 62 * math.cos(a), 128 + 62 * math.sin(a), 7, fill=AMBER["light"], stroke=INK, stroke_width=3)
    return s


def build(add):
    add("settings/music.svg", music(), "settings row: music (amber notes on a dark disc)")
    add("settings/sfx.svg", sfx(), "settings row: sound effects (speaker with sound waves)")
    add("settings/casual.svg", casual(), "settings row: casual help (a lit lamp)")
    add("settings/language.svg", language(), "settings row: language (a globe)")
    add("settings/cheats.svg", cheats(), "settings row: cheats (a Hive-green key)")
    add("settings/reset.svg", reset(), "settings button: reset progress (a circular arrow)")
    add("settings/about.svg", about(), "settings button: about (an i)")
    add("settings/privacy.svg", privacy(), "settings button: privacy policy (a shield with a tick)")
    add("settings/choice_frame.svg", choice_frame(), "chosen language: amber glowing rim on tinted glass; slice 30 on every side")
    add("settings/emblem.svg", emblem(), "about screen: the fleet's hex seal over the home world (256 x 256)")
