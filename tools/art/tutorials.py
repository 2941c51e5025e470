#!/usr/bin/env python3
"""Writes the six tutorial overlays (assets/templates/Tutorial*.json) and their arrow
(assets/art/comics/tutorial_arrow.svg).

    python3 tools/art/tutorials.py

The overlays do not dim the screen: a translucent full-screen rectangle doubles the
cabin's frame time in the software drawer (5 to 10 ms); the highlight frames and the
arrow show what to use, and `m_dim` is there for a drawer that blends cheaply.

Each overlay is a canvas above the screen's own (and above the dialogs) with the
same 1920 x 1080 reference frame as the screens, so a highlight placed at a
control's position covers that control at every window size. Highlights that the
player must press through are marked areas (TutorialRaycastRect); the others only
frame what the step talks about. Re-running rewrites the same files.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from svglib import AMBER, INK, Svg  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TEMPLATES = os.path.join(ROOT, "assets", "templates")
ART = os.path.join(ROOT, "assets", "art", "comics")


def pictures():
    svg = Svg(120, 140)
    svg.poly([(60, 136), (8, 70), (38, 70), (38, 6), (82, 6), (82, 70), (112, 70)], fill=AMBER["main"], stroke=INK,
             stroke_width=6, stroke_linejoin="round")
    with open(os.path.join(ART, "tutorial_arrow.svg"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write(svg.text())


def rect(size, pos=(0, 0), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "m_sizeDelta": list(size), "m_anchorMin": list(anchor), "m_anchorMax": list(anchor),
            "m_anchoredPosition": list(pos)}


def dialog(name, text_id, pos, size=(960, 220)):
    return {"name": name, "layer": "UI", "active": False,
            "components": [rect(size, pos), {"type": "Image", "m_sprite": "art/comics/caption_box.svg",
                                             "m_type": "Sliced", "m_border": [28, 28, 28, 28],
                                             "m_raycastTarget": False}],
            "children": [
                {"name": "Portrait", "layer": "UI",
                 "components": [rect((150, 178), (-size[0] / 2 + 95, 0)),
                                {"type": "Image", "m_sprite": "art/comics/captain.svg", "m_preserveAspect": True,
                                 "m_raycastTarget": False}]},
                {"name": "Text", "layer": "UI",
                 "components": [{"type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1],
                                 "m_sizeDelta": [-230, -44], "m_anchoredPosition": [80, 0]},
                                {"type": "Text", "m_fontSize": 38, "m_alignment": "MiddleLeft", "m_color": "#F4F1FF",
                                 "m_raycastTarget": False, "m_bestFit": True, "m_minSize": 18, "m_maxSize": 38,
                                 "m_horizontalOverflow": "Wrap", "m_verticalOverflow": "Truncate",
                                 "m_lineSpacing": 1.1},
                                {"type": "TextLocalization", "stringID": text_id}]}]}


def highlight(name, pos, size, marked, arrow=True, arrow_below=False, anchor=(0.5, 0.5), park_arrow=False):
    # The frame is four opaque bars: a plain fill each, where a sliced picture with an
    # empty middle would cost a blend over the whole rectangle every frame.
    w, h = size
    t = 8
    bars = [("Top", (w, t), (0, h / 2 - t / 2)), ("Bottom", (w, t), (0, -h / 2 + t / 2)),
            ("Left", (t, h), (-w / 2 + t / 2, 0)), ("Right", (t, h), (w / 2 - t / 2, 0))]
    children = [{"name": "Edge" + n, "layer": "UI",
                 "components": [rect(sz, p), {"type": "Image", "m_color": "#FFC865", "m_raycastTarget": False}]}
                for n, sz, p in bars]
    o = {"name": name, "layer": "UI", "active": False, "components": [rect(size, pos, anchor)]}
    if marked:
        o["components"].append({"type": "TutorialRaycastRect"})
    if arrow:
        dy = -(size[1] / 2 + 70) if arrow_below else size[1] / 2 + 70
        holder = {"name": "ArrowHolder", "layer": "UI", "components": [rect((10, 10), (0, dy))]}
        if arrow_below:
            holder["rotation"] = [0, 0, 180]
        children.insert(0, holder)
    elif park_arrow:
        # The engine puts the arrow on the highlight's first child: an inactive holder
        # keeps it out of sight on a frame that points at nothing.
        children.insert(0, {"name": "NoArrow", "layer": "UI", "active": False, "components": [rect((10, 10))]})
    o["children"] = children
    return o


def tutorial(kind, steps, order=200, stretch=False, park_arrow=False):
    """steps: dicts with text, dialog position, highlight (pos, size, marked, arrow), wait, hook, save.

    stretch: the frame covers the whole canvas instead of the centred 1920 x 1080 box, so a
    highlight with an edge anchor ("anchor") follows a control anchored to that edge of the
    screen at every aspect ratio; centred positions are the same either way.
    park_arrow: steps without an arrow hide it (see highlight).
    """
    children = []
    records = []
    for i, s in enumerate(steps, 1):
        d = "Dialog%d" % i
        h = "Highlight%d" % i
        children.append(dialog(d, s["text"], s["at"], s.get("size", (960, 220))))
        pos, size, marked = s["hl"][:3]
        arrow = s["hl"][3] if len(s["hl"]) > 3 else marked
        children.append(highlight(h, pos, size, marked, arrow, s.get("below", False), s.get("anchor", (0.5, 0.5)),
                                  park_arrow))
        rec = {"name": s["name"], "m_dialog": "Frame/" + d, "m_clickRect": "Frame/" + h}
        if "event" in s:
            rec["m_event"] = s["event"]
        else:
            rec["m_waitForEvent"] = False
        if s.get("hook"):
            rec["m_customStepLogic"] = [{"object": ".", "component": kind, "method": s["hook"]}]
        if s.get("save") is False:
            rec["m_saveStepIndex"] = False
        records.append(rec)
    arrow = {"name": "Arrow", "layer": "UI", "active": False,
             "components": [rect((96, 112)), {"type": "Image", "m_sprite": "art/comics/tutorial_arrow.svg",
                                              "m_preserveAspect": True, "m_raycastTarget": False}]}
    frame = rect((1920, 1080))
    if stretch:
        frame = {"type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0],
                 "m_anchoredPosition": [0, 0]}
    root = {
        "name": kind, "layer": "UI",
        "components": [
            {"type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]},
            {"type": "Canvas", "m_renderMode": "ScreenSpaceOverlay", "m_sortingLayer": "UI", "m_sortingOrder": order},
            {"type": "CanvasScaler", "m_uiScaleMode": "ScaleWithScreenSize", "m_referenceResolution": [1920, 1080],
             "m_screenMatchMode": "Expand"},
            {"type": "TutorialOverlay", "m_color": "#00000000"},
            {"type": "TutorialRaycastFilter"},
            {"type": kind, "m_arrow": "Frame/Arrow", "m_tutorialSteps": records}],
        "children": [{"name": "Frame", "layer": "UI", "components": [frame],
                      "children": children + [arrow]}]}
    with open(os.path.join(TEMPLATES, kind + ".json"), "w", encoding="utf-8", newline="\n") as fh:
        json.dump(root, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


WINDOW = (0, 216)  # the cabin's space view: free for speech while the panels are explained
SHIP_PANEL = ((-420, 130), (1070, 520))  # the hangar's ship class, name, picture and browse arrows
HANGAR_SPEECH = (760, 230)
HANGAR_SPEECH_LOW = (540, -418)  # below the parameter rows, where the hangar shows nothing


def main():
    pictures()
    # The first flight, on the cabin. Positions are the cabin's own (Canvas/Cabin is 1920 x 1080).
    tutorial("TutorialExpedition", [
        {"name": "Welcome", "text": "ID_TUT_EXP_01", "at": WINDOW, "hl": ((0, 216), (940, 540), False, False)},
        {"name": "Supplies", "text": "ID_TUT_EXP_02", "at": (-20, 216), "hl": ((-725, 0), (430, 1030), False, False)},
        {"name": "Ship", "text": "ID_TUT_EXP_03", "at": (20, 216), "hl": ((725, 0), (430, 1030), False, False)},
        {"name": "Distance", "text": "ID_TUT_EXP_04", "at": WINDOW, "hl": ((-200, -200), (630, 200), False, True)},
        {"name": "PowerUps", "text": "ID_TUT_EXP_09", "at": WINDOW, "hl": ((-200, -405), (630, 210), False, True)},
        {"name": "EndTurn", "text": "ID_TUT_EXP_05", "at": WINDOW, "hl": ((310, -405), (390, 200), True),
         "event": "Tutorial1"},
        {"name": "FirstEvent", "text": "ID_TUT_EXP_06", "at": (0, 455), "size": (1300, 150),
         "hl": ((0, -270), (1340, 130), True), "event": "Tutorial1"},
        {"name": "Tips", "text": "ID_TUT_EXP_08", "at": WINDOW, "hl": ((725, 345), (430, 330), False, True),
         "hook": "TutorialTips"},
        {"name": "Repair", "text": "ID_TUT_EXP_07", "at": WINDOW, "hl": ((860, -95), (140, 140), True),
         "hook": "GameParameterChanged"},
        {"name": "WayOut", "text": "ID_TUT_EXP_11", "at": WINDOW, "hl": ((-30, -178), (260, 130), False, True)},
        {"name": "HullPatch", "text": "ID_TUT_EXP_10", "at": WINDOW, "hl": ((-200, -405), (630, 210), True),
         "hook": "ApplyPowerUps"},
    ])
    # After the sector is crossed: the way out, then what the flight brings.
    tutorial("TutorialExpedition2", [
        {"name": "Leave", "text": "ID_TUT_EXP2_01", "at": WINDOW, "hl": ((-30, -178), (260, 130), True),
         "event": "Tutorial_ExpeditionCompletePressed", "hook": "FirstEntry"},
        {"name": "Rewards", "text": "ID_TUT_EXP2_02", "at": (0, 430), "size": (1300, 170),
         "hl": ((0, -30), (1180, 760), False, False)},
    ])
    # The galaxy map: the map and the lives at once, then the first press on an open cell.
    tutorial("TutorialGlobalMap", [
        {"name": "Map", "text": "ID_TUT_MAP_01", "at": (0, 300), "hl": ((0, -40), (1500, 760), False, False)},
        {"name": "Lives", "text": "ID_TUT_MAP_03", "at": (0, 200), "hl": ((-700, 455), (500, 120), False, True,),
         "below": True},
        {"name": "Launch", "text": "ID_TUT_MAP_02", "at": (0, 420), "size": (1200, 170),
         "hl": ((0, -190), (920, 120), False, False), "hook": "FirstEntry"},
    ], order=210)
    tutorial("TutorialGlobalMap2", [
        {"name": "SectorInfo", "text": "ID_TUT_MAP2_01", "at": (0, 420), "size": (1200, 170),
         "hl": ((0, -190), (920, 120), False, False), "hook": "FirstEntry"},
    ], order=210)
    # The hangar (scene "Spaceship"). Its controls sit in three places at the 1920 x 1080
    # reference: the ship panel on the left (class, name, picture between the browse
    # arrows; the main-ship and launch buttons below), the parameter rows on the right,
    # and the top bar (anchored to the top edge) with the credits and minerals. The steps
    # only explain, so none lets a press through: a tap anywhere goes on, and a press on a
    # hangar control meanwhile is taken by the overlay and does nothing else.
    tutorial("TutorialHangar", [
        {"name": "Hangar", "text": "ID_TUT_HANGAR_01", "at": HANGAR_SPEECH_LOW, "size": HANGAR_SPEECH,
         "hl": (SHIP_PANEL[0], SHIP_PANEL[1], False, False)},
        {"name": "Improvements", "text": "ID_TUT_HANGAR_02", "at": HANGAR_SPEECH_LOW, "size": HANGAR_SPEECH,
         "hl": ((505, -75), (860, 110), False, True), "anchor": (0.5, 1), "below": True},
        {"name": "MainShip", "text": "ID_TUT_HANGAR_03", "at": HANGAR_SPEECH_LOW, "size": HANGAR_SPEECH,
         "hl": ((-620, -400), (500, 130), False, True)},
    ], stretch=True, park_arrow=True)
    # The new ships: drawn above the first hangar tutorial, with its speech in the same
    # place, so that when both start on the same visit this one is read first and the
    # other shows once it closes.
    tutorial("TutorialHangar2", [
        {"name": "NewShips", "text": "ID_TUT_HANGAR2_01", "at": HANGAR_SPEECH_LOW, "size": HANGAR_SPEECH,
         "hl": (SHIP_PANEL[0], SHIP_PANEL[1], False, False), "hook": "FirstEntry"},
    ], order=210, stretch=True, park_arrow=True)
    print("6 tutorial overlays written")


if __name__ == "__main__":
    main()
