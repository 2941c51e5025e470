"""Writes assets/art/MANIFEST.md from the list of pictures the generator made."""

import ui
import mapart

HEAD = """# Starhive art manifest

Every picture here is an SVG of our own, written by `tools/art/make_art.py`
(Python 3, standard library only; run `python3 tools/art/make_art.py` to
rewrite the whole set and this file). The game rasterizes each SVG with
SDL_image at the size it is drawn, so the files use only paths, basic shapes,
solid and gradient paint, opacity, transforms and groups: no text, filters,
masks, clip paths, style sheets or external references. Paths below are
relative to `assets/`.

Style: deep space blues and violets; warm amber (#ffa62b) for everything that
belongs to the player's interface; teal-green (#19d3a6) for the Hive; red
(#ff3b4e) for alarms; green (#6dfd99) for passed and positive. Icons and signs
have a dark navy outline (#0a0d24) so they hold on light and dark ground.

Sizes: icons and signs 128 x 128; ships 512 x 256 (side view, nose to the
right, engines at the left); events 640 x 360; causes of death 256 x 256;
full-screen backgrounds 1920 x 1080; expedition views 1280 x 720.

Sliced pictures: the border numbers are in picture units (the SVG's own
size), for the Image component's sliced mode (`m_border`). Pictures listed
without slices are meant to be drawn whole, at their own aspect.

Preview: `build/artpreview` (contact sheets at chosen sizes) and
`build/artcompose` (a screen mock-up from a list of placed pictures, sliced,
filled, tinted and faded as the game draws them, at any scale such as
1280 x 720 or 2560 x 1440), both built with the project and drawing with the
game's own image code; their options are at the top of tools/art/preview and
tools/art/compose. `tests/tools/ArtTest.cpp` checks that every picture listed here
exists, has its size and viewBox, avoids what the rasterizer cannot draw and
rasterizes to a visible picture.
"""

SECTIONS = [
    ("icons/", "Icons (128 x 128)"),
    ("penalty/", "Sector signs (128 x 128, rounded hexagon plates)"),
    ("ships/", "Ships (512 x 256)"),
    ("ui/", "Interface"),
    ("map/", "Galaxy map"),
    ("hangar/", "Hangar"),
    ("events/", "Event pictures (640 x 360)"),
    ("causes/", "Causes of death (256 x 256; the number is the cause code)"),
    ("settings/", "Settings and about (row icons 128 x 128, emblem 256 x 256)"),
]


def cabin_table():
    lines = ["", "### Cabin layout (cabin_bg.svg, 1920 x 1080 units)", "",
             "The background paints a recess under each zone; a widget panel (ui/panel.svg, sliced) laid exactly on",
             "a zone leaves an 8-unit bezel of the recess around it. Rectangles are x, y, width, height from the",
             "top left.", "",
             "| zone | rectangle | holds |", "|---|---|---|"]
    holds = {
        "air": "air: value, bar, delta, alarm, Economy/Basic/Enhanced toggles, repair button",
        "food": "food: as air",
        "fuel": "fuel: as air",
        "energy": "energy: value, bar, production, alarm",
        "health": "health: value, bar, predicted delta, alarm, repair button with its energy and drone costs",
        "strength": "strength: as health",
        "info": "expedition info: distance bar and value, turn, speed, jump-out cost, leave button",
        "drones": "drones: value and bar",
        "powerups": "power-ups: short panel button; the long panel slides out over it",
        "endturn": "the end-turn button (ui/button.svg)",
    }
    wx, wy, ww, wh = ui.CABIN_WINDOW
    ox, oy, ow, oh = ui.CABIN_OPENING
    lines.append("| window | %d, %d, %d, %d | ui/cabin_window.svg; its glass opening is %d, %d, %d, %d (16:9): draw the expedition view (map/expedition_N.svg) and the ship there, under the frame |" % (
        wx, wy, ww, wh, ox, oy, ow, oh))
    px, py, pw, ph = ui.PENALTY_SPOT
    lines.append("| penalty sign | %d, %d, %d, %d | ui/penalty_sign_frame.svg with the sector sign inside (inset 12), over the window's top left |" % (px, py, pw, ph))
    for name, (x, y, w, h) in ui.CABIN_ZONES:
        lines.append("| %s | %d, %d, %d, %d | %s |" % (name, x, y, w, h, holds[name]))
    lines += ["",
              "On a 4:3 screen, scaled to the width, the canvas is 1920 x 1440 units: the background may be",
              "stretched to that height (ribs, recesses and gradients stretch cleanly), with the zones' y scaled",
              "by 4/3 or the three blocks kept at their size and spaced out; all zones stay inside the 1920 width.", ""]
    return lines


def map_notes():
    return ["", "### Honeycomb cells", "",
            "Cells are FLAT-TOPPED hexagons: %d x %d pictures with a hexagon of radius %d centred (380 wide," % (
                mapart.CW, mapart.CH, mapart.CR),
            "329 tall). Drawn at 400 x 350 on the map's 305 x 350 pitch (even columns half a cell lower) the",
            "neighbours meet edge to edge with a small gap. Texts sit on the dark interior; keep them inside",
            "the middle 260 x 240. The rims are light enough for the cell tint colours: cell_progress turns",
            "red under the penalty colour. The difficulty gauge is diff_back with diff_stars drawn over it",
            "at the same rectangle with a horizontal fill amount.", ""]


def render(entries):
    out = [HEAD]
    for prefix, title in SECTIONS:
        rows = [(p, d) for p, d in entries if p.startswith(prefix)]
        if not rows:
            continue
        out.append("\n## %s\n" % title)
        out.append("| file | use |")
        out.append("|---|---|")
        for p, d in rows:
            out.append("| art/%s | %s |" % (p, d.replace("|", "/")))
        if prefix == "ui/":
            out.extend(cabin_table())
        if prefix == "map/":
            out.extend(map_notes())
        if prefix == "penalty/":
            out += ["", "The penalty sign's pictures in sector-type order: hardjump, dangradiation, unknownradiation,",
                    "darksector.", ""]
        if prefix == "events/":
            out += ["", "Event writers: pick a picture by its theme; several events may share one.", ""]
        if prefix == "causes/":
            out += ["", "The story fates (16 to 23) are drawn to be matched by the quests' own texts; each quest's",
                    "death should read as the picture shows.", ""]
    return "\n".join(out).rstrip() + "\n"
