#!/usr/bin/env python3
"""Writes the cabin and main-menu scene files and the expedition dialog templates.

The layouts live in this one script so the zones of the cabin background
(art/ui/cabin_bg.svg, 1920 x 1080) and the widgets laid on them stay in step.
Run from the repository root: python3 docs/screens/make_screens.py
"""
import json
import os

UI = "UI"
TEXT = "#E6E4FF"
AMBER = "#FFA62B"
DARK = "#4D2D00"
DIM = "#9AA3D6"


def o(name, comps, children=None, pos=None, active=True, scale=None):
    d = {"name": name, "layer": UI}
    if pos is not None:
        d["position"] = [pos[0], pos[1], 0]
    if scale is not None:
        d["scale"] = scale
    if not active:
        d["active"] = False
    d["components"] = comps
    if children:
        d["children"] = children
    return d


def rt(w, h, amin=None, amax=None, pivot=None):
    d = {"type": "RectTransform", "m_sizeDelta": [w, h]}
    if amin is not None:
        d["m_anchorMin"] = amin
        d["m_anchorMax"] = amax
    if pivot is not None:
        d["m_pivot"] = pivot
    return d


def stretch(inset=0):
    return rt(-2 * inset, -2 * inset, [0, 0], [1, 1])


def img(sprite, ray=False, **kw):
    d = {"type": "Image", "m_sprite": sprite, "m_raycastTarget": ray}
    d.update(kw)
    return d


def sliced(sprite, border, ray=False, **kw):
    return img(sprite, ray, m_type="Sliced", m_border=[border] * 4 if isinstance(border, int) else border, **kw)


def txt(size, align="MiddleLeft", color=TEXT, bold=False, text=None, **kw):
    d = {"type": "Text", "m_fontSize": size, "m_alignment": align, "m_color": color, "m_raycastTarget": False}
    if bold:
        d["m_fontStyle"] = "Bold"
    if text is not None:
        d["m_text"] = text
    d.update(kw)
    return d


def loc(text_id):
    return {"type": "TextLocalization", "stringID": text_id}


def call(obj, comp, method):
    return {"object": obj, "component": comp, "method": method}


def button(name, w, h, pos, calls, label_id=None, sprite="art/ui/button.svg", label_size=34, key=None,
           extra=None, children=None, active=True):
    kids = []
    if label_id:
        kids.append(o("Label", [stretch(14), txt(label_size, "MiddleCenter", DARK, True, m_bestFit=True,
                                                 m_minSize=18, m_maxSize=label_size), loc(label_id)]))
    if key:
        kids.append(o("Key", [rt(90, 28, [1, 0], [1, 0], [1, 0]), txt(20, "LowerRight", DARK, text=key)],
                      pos=[-24, 26]))
    kids += children or []
    comps = [rt(w, h), sliced(sprite, [40, 30, 40, 36], True), {"type": "Button", "m_onClick": calls}]
    comps += extra or []
    return o(name, comps, kids, pos=pos, active=active)


def zone(x, y, w, h):
    """Centre position and size of a zone given as x, y, w, h from the top left."""
    return [x + w / 2 - 960, 540 - (y + h / 2)], (w, h)


def panel(name, x, y, w, h, comps, children):
    pos, (w, h) = zone(x, y, w, h)
    return o(name, [rt(w, h), sliced("art/ui/panel.svg", 40), {"type": "CanvasGroup"}] + comps, children, pos=pos)


def bar(name, w, h, pos, alarm=False):
    return o(name, [rt(w, h), sliced("art/ui/bar_frame.svg", 16)], [
        o("Fill", [stretch(), img("art/ui/bar_fill_alarm.svg" if alarm else "art/ui/bar_fill.svg",
                                  m_type="Filled", m_fillMethod="Horizontal", m_fillAmount=1.0),
                   {"type": "ProgressBar", "foregroundImage": "."}])], pos=pos)


def header(icon, name_id, alarm=True):
    kids = [o("Icon", [rt(64, 64), img(icon, m_preserveAspect=True)], pos=[-145, 108]),
            o("Name", [rt(210, 48), txt(32, bold=True, color=AMBER, m_bestFit=True, m_minSize=18, m_maxSize=32),
                       loc(name_id)], pos=[-0, 108])]
    if alarm:
        kids.append(o("Alarm", [rt(56, 56), img("art/icons/alarm.svg", m_preserveAspect=True)], pos=[150, 108],
                      active=False))
    return kids


# ---------------------------------------------------------------- cabin

EXP = "Expedition"
ROOT = "Canvas/Cabin"


def consumable(name, x, y, icon, name_id):
    res = f"{EXP}/{name}"
    levels = []
    for i, (lvl, meth) in enumerate([(0, "Economy"), (1, "Basic"), (2, "Enhanced")]):
        levels.append(o(f"Level{meth}", [
            rt(84, 64), sliced("art/ui/panel_small.svg", 28, True), {"type": "Button"},
            {"type": "ExpensesLevelButton", "m_resource": res, "m_level": lvl,
             "m_selectedSprite": "art/ui/button.svg", "m_normalSprite": "art/ui/panel_small.svg"}], [
            o("Icon", [rt(66, 52), img(f"art/screens/level_{lvl + 1}.svg", m_preserveAspect=True)])],
            pos=[-140 + 92 * i, -95]))
    return panel(name, x, y, 390, 310, [
        {"type": "CabinSecondaryResource", "m_resource": res, "m_Delta": f"{ROOT}/{name}/Delta",
         "m_Value": f"{ROOT}/{name}/Value", "m_ProgressBar": f"{ROOT}/{name}/Bar/Fill",
         "m_Alarm": f"{ROOT}/{name}/Alarm"}],
        header(icon, name_id) + [
            o("Value", [rt(220, 56), txt(44, bold=True)], pos=[-55, 45]),
            o("Delta", [rt(120, 56), txt(40, "MiddleRight", color=DIM)], pos=[115, 45]),
            bar("Bar", 340, 34, [0, -10]),
        ] + levels + [
            o("Repair", [rt(96, 96), img("art/ui/button_round.svg", True, m_preserveAspect=True),
                         {"type": "Button", "m_onClick": [call(res, "SecondaryResource", "Repair")]}], [
                o("Icon", [rt(58, 58), img("art/screens/repair.svg", m_preserveAspect=True)])], pos=[135, -95]),
        ])


def parameter(name, kind, x, y, icon, name_id):
    p = f"{ROOT}/{name}"
    return panel(name, x, y, 390, 310, [
        {"type": kind, "m_Expedition": EXP, "m_Delta": f"{p}/Delta", "m_Value": f"{p}/Value",
         "m_Energy": f"{p}/Costs/Energy", "m_Drones": f"{p}/Costs/Drones", "m_ProgressBar": f"{p}/Bar/Fill",
         "m_Alarm": f"{p}/Alarm"}],
        header(icon, name_id) + [
            o("Value", [rt(220, 56), txt(44, bold=True)], pos=[-55, 45]),
            o("Delta", [rt(120, 56), txt(40, "MiddleRight")], pos=[115, 45]),
            bar("Bar", 340, 34, [0, -10]),
            o("Costs", [rt(230, 64)], [
                o("EnergyIcon", [rt(44, 44), img("art/icons/energy.svg", m_preserveAspect=True)], pos=[-95, 0]),
                o("Energy", [rt(64, 50), txt(34, bold=True)], pos=[-37, 0]),
                o("DronesIcon", [rt(44, 44), img("art/icons/drones.svg", m_preserveAspect=True)], pos=[25, 0]),
                o("Drones", [rt(64, 50), txt(34, bold=True)], pos=[83, 0]),
            ], pos=[-75, -95]),
            o("Repair", [rt(96, 96), img("art/ui/button_round.svg", True, m_preserveAspect=True),
                         {"type": "Button", "m_onClick": [call(f"{EXP}/{name}", "GameParameter", "Repair")]}], [
                o("Icon", [rt(58, 58), img("art/screens/repair.svg", m_preserveAspect=True)])], pos=[135, -95]),
        ])


def powerup_button(name, item, icon, pos, calls, size=130):
    return o(name, [rt(size, size), img("art/ui/button_round.svg", True, m_preserveAspect=True),
                    {"type": "Button", "m_onClick": calls},
                    {"type": "PowerUpButton", "m_PowerButtonOn": icon, "m_PowerButtonOff": "art/screens/powerup_empty.svg",
                     "m_BackOn": "art/ui/button_round.svg", "m_BackOff": "art/screens/button_round_off.svg",
                     "m_InventoryItemId": item}], [
        o("Icon", [rt(size * 0.66, size * 0.66), img(icon, m_preserveAspect=True)]),
        o("TextPanel", [rt(56, 56), img("art/ui/badge.svg", m_preserveAspect=True)], [
            o("Text", [stretch(), txt(28, "MiddleCenter", "#FFFFFF", True)])], pos=[size * 0.36, size * 0.36]),
    ], pos=pos)


def cabin_scene():
    pw = f"{ROOT}/Powerups"
    win_pos, win_size = zone(460, 24, 1000, 600)
    glass_pos, glass_size = zone(512, 72, 896, 504)
    info = f"{ROOT}/Info"
    cabin = o("Cabin", [rt(1920, 1080)], [
        o("Background", [stretch(), img("art/ui/cabin_bg.svg")]),
        o("SpaceView", [rt(*glass_size), img("art/map/expedition_1.svg")], pos=glass_pos),
        o("ShipContent", [rt(glass_size[0] * 0.6, glass_size[1] * 0.5)], pos=glass_pos),
        o("TotalAlarm", [rt(*glass_size), {"type": "CanvasGroup", "m_blocksRaycasts": False}], [
            o("Frame", [stretch(), img("art/screens/total_alarm.svg")]),
            o("Sign", [rt(96, 96), img("art/icons/alarm.svg", m_preserveAspect=True)], pos=[0, 190]),
        ], pos=glass_pos, active=False),
        o("WindowFrame", [rt(*win_size), img("art/ui/cabin_window.svg")], pos=win_pos),
        o("PenaltyHolder", [rt(112, 112), img("art/ui/penalty_sign_frame.svg", m_preserveAspect=True)], [
            o("PenaltySign", [rt(88, 88), img("art/penalty/hardjump.svg", True, m_preserveAspect=True),
                              {"type": "PenaltySign", "icons": ["art/penalty/hardjump.svg", "art/penalty/dangradiation.svg",
                                                               "art/penalty/unknownradiation.svg",
                                                               "art/penalty/darksector.svg"]}])],
          pos=zone(528, 88, 112, 112)[0]),
        o("Cheats", [rt(300, 60)], [
            button("Win", 90, 56, [-100, 0], [call(EXP, "Expedition", "Cheats_Win")], sprite="art/ui/button_disabled.svg",
                   children=[o("Text", [stretch(), txt(22, "MiddleCenter", "#262626", True, text="WIN")])]),
            button("Lose", 90, 56, [0, 0], [call(EXP, "Expedition", "Cheats_Lose")], sprite="art/ui/button_disabled.svg",
                   children=[o("Text", [stretch(), txt(22, "MiddleCenter", "#262626", True, text="LOSE")])]),
            button("Pump", 90, 56, [100, 0], [call(EXP, "Expedition", "Cheats_Pumpitup")],
                   sprite="art/ui/button_disabled.svg",
                   children=[o("Text", [stretch(), txt(22, "MiddleCenter", "#262626", True, text="MAX")])]),
        ], pos=[win_pos[0] + 290, win_pos[1] - 205]),
        consumable("Air", 40, 40, "art/icons/air.svg", "ID_PARAM_AIR"),
        consumable("Food", 40, 385, "art/icons/food.svg", "ID_PARAM_FOOD"),
        consumable("Fuel", 40, 730, "art/icons/fuel.svg", "ID_PARAM_FUEL"),
        panel("Energy", 1490, 40, 390, 310, [
            {"type": "CabinEnergyResource", "m_resource": f"{EXP}/Energy", "m_Delta": f"{ROOT}/Energy/Delta",
             "m_Value": f"{ROOT}/Energy/Value", "m_ProgressBar": f"{ROOT}/Energy/Bar/Fill",
             "m_Alarm": f"{ROOT}/Energy/Alarm", "m_NotEnoughSound": "sounds/not_enough.wav"}],
            header("art/icons/energy.svg", "ID_PARAM_ENERGY") + [
                o("Value", [rt(220, 56), txt(44, bold=True)], pos=[-55, 45]),
                o("Delta", [rt(120, 56), txt(40, "MiddleRight", color="#6DFD99")], pos=[115, 45]),
                bar("Bar", 340, 34, [0, -10]),
                o("Hint", [rt(340, 80), txt(24, "MiddleLeft", DIM, m_bestFit=True, m_minSize=14, m_maxSize=24),
                           loc("ID_TIP_ENERGY")], pos=[0, -95]),
            ]),
        parameter("Health", "CabinHealthParameter", 1490, 385, "art/icons/health.svg", "ID_PARAM_HEALTH"),
        parameter("Strength", "CabinStrengthParameter", 1490, 730, "art/icons/strength.svg", "ID_PARAM_STRENGTH"),
        panel("Info", 460, 650, 600, 180, [
            {"type": "CabinExpeditionInfo", "m_Expedition": EXP, "m_Value": f"{info}/Distance",
             "m_EnergyLabel": f"{info}/JumpOut/Cost", "m_ProgressBar": f"{info}/Bar/Fill",
             "m_LeaveButton": f"{info}/Leave"}], [
            button("Leave", 220, 92, [170, 22], [call(EXP, "Expedition", "OnExpeditionLeaveSector")],
                   label_id="ID_CABIN_LEAVE", label_size=30, key="L"),
            o("Title", [rt(330, 40), txt(26, color=AMBER, bold=True), loc("ID_CABIN_EXPEDITION")], pos=[-120, 58]),
            o("DistanceIcon", [rt(50, 50), img("art/icons/distance.svg", m_preserveAspect=True)], pos=[-260, 12]),
            o("Distance", [rt(250, 50), txt(38, bold=True)], pos=[-100, 12]),
            bar("Bar", 330, 26, [-120, -30]),
            o("Turn", [rt(140, 36), txt(26, m_bestFit=True, m_minSize=14, m_maxSize=26), loc("ID_CABIN_TURN")],
              pos=[-215, -66]),
            o("Speed", [rt(230, 36), txt(26, m_bestFit=True, m_minSize=14, m_maxSize=26), loc("ID_CABIN_SPEED")],
              pos=[-30, -66]),
            o("JumpOut", [rt(220, 40)], [
                o("Label", [rt(120, 36), txt(22, "MiddleRight", DIM, m_bestFit=True, m_minSize=12, m_maxSize=22),
                            loc("ID_CABIN_JUMP_COST")], pos=[-45, 0]),
                o("Icon", [rt(36, 36), img("art/icons/energy.svg", m_preserveAspect=True)], pos=[35, 0]),
                o("Cost", [rt(60, 36), txt(28, bold=True)], pos=[85, 0]),
            ], pos=[170, -58]),
        ]),
        panel("Drones", 1080, 650, 380, 180, [
            {"type": "CabinDrones", "m_resource": f"{EXP}/Drones", "m_Value": f"{ROOT}/Drones/Value",
             "m_ProgressBar": f"{ROOT}/Drones/Bar/Fill", "m_NotEnoughSound": "sounds/not_enough.wav"}], [
            o("Icon", [rt(64, 64), img("art/icons/drones.svg", m_preserveAspect=True)], pos=[-140, 40]),
            o("Name", [rt(200, 48), txt(30, bold=True, color=AMBER, m_bestFit=True, m_minSize=16, m_maxSize=30),
                       loc("ID_PARAM_DRONES")], pos=[0, 40]),
            o("Value", [rt(90, 50), txt(40, "MiddleRight", bold=True)], pos=[130, 40]),
            bar("Bar", 320, 30, [0, -35]),
        ]),
        panel("Powerups", 460, 850, 600, 190, [
            {"type": "CabinPowerupsPanel", "m_shortPanel": f"{pw}/Short", "m_longPanel": f"{pw}/Long",
             "m_itemsPanelOpenCloseClip": "sounds/page.wav"}], [
            o("Short", [rt(580, 170)], [
                powerup_button("Total", "Unknown", "art/icons/powerup_energy.svg", [-200, 0],
                               [call(pw, "CabinPowerupsPanel", "TogglePanel")]),
                o("Caption", [rt(360, 120), txt(30, "MiddleLeft", TEXT, m_bestFit=True, m_minSize=16, m_maxSize=30),
                              loc("ID_CABIN_POWERUPS")], pos=[90, 0]),
            ]),
            o("Long", [rt(580, 170)], [
                o("Content", [rt(480, 160)], [
                    powerup_button("Energy", "PowerUpEnergy", "art/icons/powerup_energy.svg", [-170, 0],
                                   [call(f"{pw}/Long/Content/Energy", "PowerUpButton", "ApplyPowerUp")]),
                    powerup_button("Health", "PowerUpHealth", "art/icons/powerup_health.svg", [-20, 0],
                                   [call(f"{pw}/Long/Content/Health", "PowerUpButton", "ApplyPowerUp")]),
                    powerup_button("Strength", "PowerUpStrength", "art/icons/powerup_strength.svg", [130, 0],
                                   [call(f"{pw}/Long/Content/Strength", "PowerUpButton", "ApplyPowerUp")]),
                ], pos=[-40, 0]),
                o("Close", [rt(80, 80), img("art/ui/close.svg", True, m_preserveAspect=True),
                            {"type": "Button", "m_onClick": [call(pw, "CabinPowerupsPanel", "TogglePanel")]}],
                  pos=[240, 0]),
            ], active=False),
        ]),
        o("EndTurn", [rt(380, 190)], [
            button("Button", 350, 160, [0, 0], [call(EXP, "Expedition", "makeStep")], label_id="ID_END_TURN",
                   label_size=42, key="Enter"),
        ], pos=zone(1080, 850, 380, 190)[0]),
    ])

    def res(name, kind, fields):
        d = {"type": kind, "m_Expedition": EXP, "m_MinValue": 0}
        d.update(fields)
        return o(name, [d])

    consumable_fields = lambda icon, delta: {"m_Icon": icon, "m_Delta": delta, "m_RepairBy1Energy": 6,
                                             "m_ButtonSound": "sounds/repair.wav",
                                             "m_ModeSwitchSound": "sounds/click.wav"}
    param_fields = lambda icon: {"m_Icon": icon, "m_StartValue": 100, "m_MaxValue": 100, "m_CurrentValue": 100,
                                 "m_Delta": -3, "m_ParameterRepairQty": 15, "m_DronesForRepairing": 1,
                                 "m_EnergyForRepairing": 3, "m_StartStepForDecreasing": 1,
                                 "m_ButtonSound": "sounds/repair.wav"}
    expedition = o(EXP, [
        {"type": "Expedition", "m_Energy": f"{EXP}/Energy", "m_Air": f"{EXP}/Air", "m_Food": f"{EXP}/Food",
         "m_Fuel": f"{EXP}/Fuel", "m_Drones": f"{EXP}/Drones", "m_Health": f"{EXP}/Health",
         "m_Strength": f"{EXP}/Strength", "m_Content": f"{ROOT}/ShipContent", "m_MoneySprite": "art/icons/credits.svg",
         "m_OpenSound": "sounds/jump_in.wav", "m_SoundJumpOut": "sounds/jump_out.wav",
         "m_SoundJumpOutNoEnergy": "sounds/not_enough.wav", "m_SoundWin": "sounds/win.wav",
         "m_SoundDeath": "sounds/death.wav", "m_SoundAnswer": "sounds/click.wav",
         "m_SoundEventNegative": "sounds/event_negative.wav", "m_SoundEventPositive": "sounds/event_positive.wav",
         "m_TotalAlarm": f"{ROOT}/TotalAlarm"},
        {"type": "CabinScreen", "m_Expedition": EXP, "m_PenaltySign": f"{ROOT}/PenaltyHolder/PenaltySign",
         "m_TotalAlarm": f"{ROOT}/TotalAlarm", "m_SpaceView": f"{ROOT}/SpaceView",
         "m_SpaceViews": [f"art/map/expedition_{i}.svg" for i in range(1, 6)], "m_ShipWidth": 300,
         "m_EndTurnButton": f"{ROOT}/EndTurn/Button", "m_LeaveButton": f"{info}/Leave"},
        {"type": "AudioSource", "m_clip": "sounds/ambient_cabin.wav", "m_loop": True, "m_playOnAwake": True,
         "m_group": "Music", "m_volume": 0.6},
    ], [
        res("Energy", "PrimaryResource", {"m_Icon": "art/icons/energy.svg", "m_Delta": 6}),
        res("Air", "SecondaryResource", consumable_fields("art/icons/air.svg", -5)),
        res("Food", "SecondaryResource", consumable_fields("art/icons/food.svg", -5)),
        res("Fuel", "SecondaryResource", consumable_fields("art/icons/fuel.svg", -4)),
        res("Drones", "SpecialResource", {"m_Icon": "art/icons/drones.svg"}),
        res("Health", "GameParameter", param_fields("art/icons/health.svg")),
        res("Strength", "GameParameter", param_fields("art/icons/strength.svg")),
    ])
    return {"objects": [
        {"name": "Managers", "template": "Managers", "components": []},
        {"name": "Dialogs", "components": [{"type": "ExpeditionDialogsInstaller", "m_dialogTemplates": DIALOGS}]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "m_backgroundColor": "#070A1C"}]},
        o("Canvas", [{"type": "RectTransform"}, {"type": "Canvas"},
                     {"type": "CanvasScaler", "m_uiScaleMode": "ScaleWithScreenSize",
                      "m_referenceResolution": [1920, 1080], "m_screenMatchMode": "Expand"}], [cabin]),
        expedition,
    ]}


# ---------------------------------------------------------------- main menu

def menu_scene():
    M = "Menu"

    def menu_button(name, y, label, method, badge=None, big=False):
        kids = []
        if badge:
            kids.append(badge)
        return button(name, 560 if big else 460, 130 if big else 100, [0, y], [call(M, "LaunchExpeditionUpdater", method)],
                      label_id=label, label_size=48 if big else 36, children=kids)

    badge = lambda name: o(name, [rt(56, 56), img("art/ui/badge.svg", m_preserveAspect=True)], [
        o("Mark", [stretch(), txt(30, "MiddleCenter", "#FFFFFF", True, text="!")])], pos=[215, 35], active=False)
    canvas = o("Canvas", [{"type": "RectTransform"}, {"type": "Canvas"},
                          {"type": "CanvasScaler", "m_uiScaleMode": "ScaleWithScreenSize",
                           "m_referenceResolution": [1920, 1080], "m_screenMatchMode": "Expand"}], [
        o("Background", [stretch(), img("art/ui/menu_bg.svg")]),
        o("Title", [rt(1000, 250, [0.5, 1], [0.5, 1], [0.5, 1]), img("art/ui/title.svg", m_preserveAspect=True)],
          pos=[0, -40]),
        o("Buttons", [rt(600, 640)], [
            menu_button("Start", 150, "ID_MENU_FLY", "StartExpedition", big=True),
            menu_button("Hangar", 10, "ID_MENU_HANGAR", "ShowSpaceshipScene", badge=badge("UpgradeBadge")),
            menu_button("Library", -110, "ID_MENU_LIBRARY", "ShowLibraryScene", badge=badge("NewsBadge")),
            menu_button("Comics", -230, "ID_MENU_COMICS", "ShowComics"),
            menu_button("Settings", -350, "ID_MENU_SETTINGS", "ShowSettings"),
        ], pos=[0, -110]),
    ])
    return {"objects": [
        {"name": "Managers", "template": "Managers", "components": []},
        {"name": "Dialogs", "components": [{"type": "ExpeditionDialogsInstaller", "m_dialogTemplates": DIALOGS}]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "m_backgroundColor": "#070A1C"}]},
        canvas,
        {"name": M, "components": [
            {"type": "LaunchExpeditionUpdater", "m_OpenSettings": "sounds/click.wav",
             "m_StatsNotificationIcon": "Canvas/Buttons/Library/NewsBadge"},
            {"type": "SpaceShipUpgradeIcon", "m_upgradeIcon": "Canvas/Buttons/Hangar/UpgradeBadge"},
            {"type": "AudioSource", "m_clip": "sounds/ambient_menu.wav", "m_loop": True, "m_playOnAwake": True,
             "m_group": "Music", "m_volume": 0.6}]},
    ]}


# ---------------------------------------------------------------- dialogs

DIALOGS = ["DialogExpeditionEvent", "DialogExpeditionEventResult", "DialogExpeditionFail",
           "DialogExpeditionComplete", "DialogLevelUp"]


def dialog_root(name, comp, panel_w, panel_h, panel_children, buttons):
    base = {"m_overlay": "Overlay", "m_animTarget": "Panel", "m_audioSource": ".",
            "m_openClips": ["sounds/dialog_open.wav"], "m_buttons": buttons}
    base.update(comp)
    return {
        "name": name, "layer": UI,
        "components": [stretch(), {"type": "AudioSource", "m_group": "Sfx"}, base],
        "children": [
            o("Overlay", [stretch(), {"type": "Image", "m_color": "#03040F00"}]),
            o("Panel", [rt(panel_w, panel_h), sliced("art/ui/dialog_frame.svg", 72, True)], panel_children),
        ]}


def dialog_button(name, w, pos, label_id, key=None, reject=False):
    kids = [o("Label", [stretch(20), txt(38, "MiddleCenter", "#FFE2A8" if reject else DARK, True, m_bestFit=True,
                                       m_minSize=18, m_maxSize=38), loc(label_id)])]
    if key:
        kids.append(o("Key", [rt(80, 30, [1, 0], [1, 0], [1, 0]),
                              txt(22, "LowerRight", "#FFE2A8" if reject else DARK, text=key)], pos=[-20, 10]))
    return o(name, [rt(w, 100),
                    sliced("art/dialogs/button_reject.svg" if reject else "art/dialogs/button_confirm.svg", 24, True),
                    {"type": "Button"}], kids, pos=pos)


def event_dialog():
    n = "DialogExpeditionEvent"
    return dialog_root(n, {
        "type": n, "m_messageField": "Panel/Message", "m_confirmButton": "Panel/Confirm",
        "m_confirmTextLoc": "Panel/Confirm/Label",
        "m_rejectButton": "Panel/Reject", "m_rejectTextLoc": "Panel/Reject/Label", "m_icon": "Panel/Picture/Image",
        "m_iconFrame": "Panel/Picture"}, 1500, 760, [
        o("Picture", [rt(660, 380), sliced("art/ui/panel_small.svg", 28)], [
            o("Image", [stretch(10), img("art/events/event_01.svg", m_preserveAspect=True)])], pos=[-360, 70]),
        o("Message", [rt(620, 440), txt(34, "MiddleLeft", TEXT, m_lineSpacing=1.1, m_bestFit=True, m_minSize=20,
                                        m_maxSize=34), {"type": "TextLocalization", "hasTextId": False}],
          pos=[360, 70]),
        dialog_button("Confirm", 620, [-340, -270], "ID_YES", key="1"),
        dialog_button("Reject", 620, [340, -270], "ID_NO", key="2", reject=True),
    ], ["Panel/Confirm", "Panel/Reject"])


def result_dialog():
    n = "DialogExpeditionEventResult"
    return dialog_root(n, {
        "type": n, "m_messageField": "Panel/Message", "m_confirmButton": "Panel/Confirm",
        "m_confirmText": "Panel/Confirm/Label", "m_confirmTextLoc": "Panel/Confirm/Label",
        "m_contentPanel": "Panel/Rows", "m_rowTemplate": "IconValueRow"}, 1200, 720, [
        o("Message", [rt(1040, 300), txt(36, "MiddleCenter", TEXT, m_lineSpacing=1.1, m_bestFit=True, m_minSize=20,
                                         m_maxSize=36), {"type": "TextLocalization", "hasTextId": False}],
          pos=[0, 150]),
        o("Rows", [rt(1040, 150), {"type": "HorizontalLayoutGroup", "m_spacing": 40, "m_childAlignment": "MiddleCenter",
                                   "m_childForceExpandWidth": False, "m_childForceExpandHeight": False}],
          pos=[0, -85]),
        dialog_button("Confirm", 420, [0, -260], "ID_YES", key="Enter"),
    ], ["Panel/Confirm"])


def row_template():
    return {"name": "IconValueRow", "layer": UI, "components": [
        rt(190, 120), {"type": "LayoutElement", "m_preferredWidth": 190, "m_preferredHeight": 120},
        sliced("art/ui/panel_small.svg", 28), {"type": "IconValue", "Icon": "IconValueRow/Icon",
                                               "Value": "IconValueRow/Value"}], "children": [
        o("Icon", [rt(72, 72), img("art/icons/energy.svg", m_preserveAspect=True)], pos=[-45, 0], scale=[0.6, 0.6, 1]),
        o("Value", [rt(100, 60), txt(40, "MiddleCenter", "#FFFFFF", True, m_horizontalOverflow="Overflow")],
          pos=[45, 0]),
    ]}


def reward_template():
    return {"name": "LevelUpReward", "layer": UI, "components": [
        rt(160, 190), {"type": "LayoutElement", "m_preferredWidth": 160, "m_preferredHeight": 190},
        {"type": "IconValue", "Icon": "LevelUpReward/Icon", "Value": "LevelUpReward/Value"}], "children": [
        o("Icon", [rt(128, 128), img("art/icons/credits.svg", True, m_preserveAspect=True)], pos=[0, 25],
          scale=[0.9, 0.9, 1]),
        o("Value", [rt(160, 50), txt(38, "MiddleCenter", "#FFFFFF", True)], pos=[0, -70]),
    ]}


def fail_dialog():
    n = "DialogExpeditionFail"
    return dialog_root(n, {
        "type": n, "m_messageField": "Panel/Message", "m_confirmButton": "Panel/Confirm",
        "m_confirmTextLoc": "Panel/Confirm/Label", "m_DeathViewButton": "Panel/Cause"}, 1200, 760, [
        o("Message", [rt(1040, 90), txt(44, "MiddleCenter", "#F96A43", True, m_bestFit=True, m_minSize=22,
                                        m_maxSize=44), {"type": "TextLocalization", "hasTextId": False}],
          pos=[0, 270]),
        o("Cause", [rt(1040, 340), sliced("art/ui/panel_small.svg", 28)], [
            o("Icon", [rt(256, 256), img("art/causes/cod_00.svg", m_preserveAspect=True)], pos=[-360, 0]),
            o("Name", [rt(680, 60), txt(36, "MiddleLeft", AMBER, True, m_bestFit=True, m_minSize=18, m_maxSize=36),
                       {"type": "TextLocalization", "hasTextId": False}], pos=[140, 110]),
            o("Description", [rt(680, 220), txt(28, "UpperLeft", TEXT, m_bestFit=True, m_minSize=16, m_maxSize=28),
                              {"type": "TextLocalization", "hasTextId": False}], pos=[140, -40]),
        ], pos=[0, 20]),
        dialog_button("Confirm", 420, [0, -275], "ID_RESUME", key="Enter"),
    ], ["Panel/Confirm"])


def complete_dialog():
    n = "DialogExpeditionComplete"
    minerals = []
    for i in range(4):
        minerals.append(o(f"Mineral{i + 1}", [rt(150, 110), {"type": "LayoutElement", "m_preferredWidth": 150}], [
            o("Icon", [rt(72, 72), img(f"art/icons/mineral_{i + 1}.svg", m_preserveAspect=True)], pos=[0, 18]),
            o("Text", [rt(140, 40), txt(32, "MiddleCenter", "#FFFFFF", True)], pos=[0, -38]),
        ], active=False))
    stat = lambda name, y: o(name, [rt(620, 50), txt(34, "MiddleLeft", TEXT, m_bestFit=True, m_minSize=18, m_maxSize=34),
                                    {"type": "TextLocalization", "hasTextId": False}], pos=[-230, y])
    return dialog_root(n, {
        "type": n, "m_Title": "Panel/Title", "m_Sector": "Panel/Sector", "m_Length": "Panel/Length",
        "m_Steps": "Panel/Steps", "m_Exp": "Panel/Exp/Value", "m_Money": "Panel/Money/Value",
        "m_LevelUP": "Panel/LevelUp", "m_FoundLabel": "Panel/Found", "m_MineralsPanel": "Panel/Minerals",
        "m_Minerals": [f"Panel/Minerals/Mineral{i + 1}" for i in range(4)], "m_confirmButton": "Panel/Confirm"},
        1200, 760, [
        o("Title", [rt(1040, 90), txt(52, "MiddleCenter", "#89F94C", True, m_bestFit=True, m_minSize=24, m_maxSize=52),
                    {"type": "TextLocalization", "hasTextId": False}], pos=[0, 280]),
        stat("Sector", 180), stat("Length", 120), stat("Steps", 60),
        o("Exp", [rt(360, 70)], [
            o("Icon", [rt(64, 64), img("art/icons/experience.svg", m_preserveAspect=True)], pos=[-130, 0]),
            o("Value", [rt(240, 60), txt(40, "MiddleLeft", "#FFFFFF", True)], pos=[40, 0])], pos=[330, 160]),
        o("Money", [rt(360, 70)], [
            o("Icon", [rt(64, 64), img("art/icons/credits.svg", m_preserveAspect=True)], pos=[-130, 0]),
            o("Value", [rt(240, 60), txt(40, "MiddleLeft", "#FFFFFF", True)], pos=[40, 0])], pos=[330, 80]),
        o("LevelUp", [rt(360, 70), sliced("art/ui/panel_header.svg", [40, 30, 40, 30])], [
            o("Icon", [rt(56, 56), img("art/icons/level.svg", m_preserveAspect=True)], pos=[-140, 0]),
            o("Text", [rt(270, 56), txt(32, "MiddleLeft", "#FFFFFF", True, m_bestFit=True, m_minSize=16, m_maxSize=32),
                       loc("ID_EXP_RESULT_LEVELUP")], pos=[30, 0])], pos=[330, 0], active=False),
        o("Found", [rt(1040, 44), txt(30, "MiddleCenter", AMBER, True), loc("ID_EXP_RESULT_FOUND")], pos=[0, -60],
          active=False),
        o("Minerals", [rt(600, 110), {"type": "LayoutElement", "m_preferredWidth": 600},
                       {"type": "HorizontalLayoutGroup", "m_spacing": 0, "m_childAlignment": "MiddleCenter",
                        "m_childForceExpandWidth": False, "m_childForceExpandHeight": False}], minerals, pos=[0, -145]),
        dialog_button("Confirm", 420, [0, -285], "ID_OK", key="Enter"),
    ], ["Panel/Confirm"])


def levelup_dialog():
    n = "DialogLevelUp"
    return dialog_root(n, {
        "type": n, "m_contentPanel": "Panel/Rewards", "m_IconValueTemplate": "LevelUpReward", "m_text": "Panel/Text",
        "m_confirmButton": "Panel/Confirm"}, 1200, 720, [
        o("Badge", [rt(150, 150), img("art/icons/level.svg", m_preserveAspect=True)], pos=[0, 220]),
        o("Text", [rt(1040, 80), txt(48, "MiddleCenter", AMBER, True, m_bestFit=True, m_minSize=24, m_maxSize=48),
                   {"type": "TextLocalization", "hasTextId": False}], pos=[0, 95]),
        o("Rewards", [rt(1000, 200), {"type": "LayoutElement"},
                      {"type": "HorizontalLayoutGroup", "m_spacing": 15, "m_childAlignment": "MiddleCenter",
                       "m_childForceExpandWidth": False, "m_childForceExpandHeight": False}], pos=[0, -70]),
        dialog_button("Confirm", 420, [0, -260], "ID_OK", key="Enter"),
    ], ["Panel/Confirm"])


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("assets/scenes/Cabin.json", cabin_scene())
    write("assets/scenes/LaunchExpedition.json", menu_scene())
    for name, fn in [("DialogExpeditionEvent", event_dialog), ("DialogExpeditionEventResult", result_dialog),
                     ("DialogExpeditionFail", fail_dialog), ("DialogExpeditionComplete", complete_dialog),
                     ("DialogLevelUp", levelup_dialog), ("IconValueRow", row_template),
                     ("LevelUpReward", reward_template)]:
        write(f"assets/templates/{name}.json", fn())
