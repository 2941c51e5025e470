"""Writes the galaxy-map QA scripts that start from a prepared profile:
tests/scenarios/galaxy_map_pages.qa (paging through the galaxies reached, the finished
game) and tests/scenarios/galaxy_map_end_of_galaxy.qa (the X-sector of galaxy 1, the
story step, galaxy 2 and the rate request). The profiles are written with set-pref in
their stored forms; run it again when the shipped maps change.

    python3 tools/qa/galaxy_map_scenarios.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
def sector(name, row, col, galaxy, result="Passed", typ="Normal", attempts=1, dist=1.5, best=None, diff=2):
    best = dist if best is None and result=="Passed" else (best or 0)
    return name, {"SectorName":name,"Attempts":attempts,"SpaceshipName":"Kestrel","Length":int(dist*10),"LengthDone":int(dist*10) if result=="Passed" else 0,
            "Distance":dist,"DistanceDone":best,"DistanceBest":best,"Result":result,"SectorType":typ,"GlobalMapRow":row,"GlobalMapColumn":col,
            "Galaxy":galaxy,"Difficulty":diff,"QuestName":None,"QuestStep":0}
def dyn(completed, failures=0):
    return json.dumps({"SectorsCompleted":completed,"XSectorAttempts":0,"PSectorAttempts":0,"BSectorAttempts":0,"SSectorAttempts":0,"Failures":failures,"UsedQuests":[]}, separators=(',',':'))
def profile(galaxy, gmi, sectors, completed, level=5, exp=2000, progress=0):
    """progress: experience already earned toward the next level."""
    known = dict(sectors)
    return ["set-pref BaseSector string JWV1716-LG", "set-pref ExpeditionsDone int %d" % len(known),
            "set-pref PlayerLevel int %d" % level, "set-pref PlayerExp float %d" % (exp + progress), "set-pref PlayerLevelExp float %d" % exp,
            "set-pref PlayerCredits float 500", "set-pref Galaxy int %d" % galaxy, "set-pref GMI string " + gmi, "set-pref d1f int 1",
            "set-pref-json EpisodeDynamics " + dyn(completed), "set-pref-json KnownSectors " + json.dumps(known, separators=(',',':')),
            "set-pref SettingCheats int 1", "save-prefs", "reload-profile"]

# ---- pages ----
starts = [(3,3),(3,4),(3,4),(4,4),(4,4)]
secs = [sector("JWV%d-PG" % (1000+g), starts[g][0], starts[g][1], g) for g in range(3)]
lines = ["# Paging through the galaxies reached. A profile in galaxy 3 (index 2) shows its own",
         "# page with the lives panel; the page button goes back to II and I, where the comics",
         "# button carries the Roman number of the page and the lives panel is hidden; a past",
         "# page is for looking only. A finished game (galaxy 5) pages 0 ... 4 only; its map",
         "# scrolls by drag (with inertia) and by the wheel."]
lines += profile(2, "0,0,0,-1,-1", secs, 1)
lines += ["load-scene GlobalMap", "wait 1.5", "expect-scene GlobalMap",
          "expect-text-at Canvas/Title/Galaxy Galaxy III", "expect-text-at Canvas/Title/Name The Crimson",
          "expect-lives 4 0", "expect-cell 3 4 passed",
          "tap Canvas/PrevMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy II", "expect-text-at Canvas/Comics/Number II",
          "expect-lives 0 0", "expect-cell 3 4 passed",
          "# a past galaxy: an empty cell answers, a sector shows its information only",
          "tap-cell 2 4", "wait 1.5", "expect-dialog DialogActionConfirm",
          "expect-text This galaxy is behind you. Its charted sectors can still be flown again.",
          "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 1.5",
          "tap-cell 3 4", "wait 1.5", "expect-dialog DialogGlobalMapSectorInfo", "expect-text Sector: JWV1001-PG",
          "tap DialogManager/DialogGlobalMapSectorInfo/Panel/Buttons/ConfirmButton", "wait 1.5",
          "tap Canvas/PrevMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy I", "expect-text-at Canvas/Comics/Number I",
          "expect-cell 3 3 passed",
          "# until the comics player exists the comics button tells the galaxy's story by its message",
          "tap Canvas/Comics", "wait 1.5", "expect-dialog DialogActionConfirm", "expect-text You are out. Behind you the home galaxy glows like a coal in a grate. Ahead: a quiet nebula, and a trade lane full of strangers.",
          "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 1.5",
          "tap Canvas/NextMap", "wait 1.5", "tap Canvas/NextMap", "wait 1.5",
          "expect-text-at Canvas/Title/Galaxy Galaxy III", "expect-lives 4 0",
          "# the finished game"]
secs5 = [sector("JWV%d-PG" % (1000+g), starts[g][0], starts[g][1], g) for g in range(5)]
lines += profile(5, "0,0,0,0,0", secs5, 0)
lines += ["load-scene GlobalMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy V", "expect-text-at Canvas/Comics/Number V",
          "expect-lives 0 0",
          "# the surface follows a drag, glides on after it and moves with the wheel",
          "drag-map -200 -150", "wait 1.5", "drag-map 300 200", "wait 1.5", "wheel-map -3", "wait 1.5",
          "load-scene GlobalMap", "wait 1.5",
          "tap-cell 3 4", "wait 1.5", "expect-dialog DialogActionConfirm",
          "expect-text The Hive has been turned away. The story is over, but the sectors you charted stay open.",
          "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 1.5",
          "tap-cell 4 4", "wait 1.5", "expect-dialog DialogGlobalMapSectorInfo",
          "tap DialogManager/DialogGlobalMapSectorInfo/Panel/Buttons/ConfirmButton", "wait 1.5",
          "tap Canvas/PrevMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy IV", "expect-text-at Canvas/Comics/Number IV",
          "tap Canvas/NextMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy V",
          "# no page after V: the next-page button is gone",
          "expect-hidden Canvas/NextMap"]
open(os.path.join(ROOT, 'tests/scenarios/galaxy_map_pages.qa'),'w').write("\n".join(lines)+"\n")

# ---- the end of galaxy 1 ----
m = json.load(open(os.path.join(ROOT, 'assets/maps/galaxy1_a.json')))
cells = [(r, c) for c in range(int(m['columns'])) for r in range(int(m['rows'])) if m['r%dc%d' % (r, c)] == '1']
cells.remove((2, 2)); cells.remove((2, 3)); cells.append((2, 3))
secs = [sector("JWV%d-EG" % (1100 + i), r, c, 0) for i, (r, c) in enumerate(cells)]
lines = ["# The end of a galaxy through the real screens. Every sector cell of galaxy 1 but one",
         "# is passed, so the launch into the last one is the X-sector; passing it tells the",
         "# galaxy's story on the map (its message while there is no comics player) and the",
         "# map goes on to galaxy 2 with its own lives; galaxy 1's page stays reachable. In",
         "# galaxy 2 a successful flight brings the request to rate the game, once a run;",
         "# the yes answer stores that it was given."]
# Level 20 needs 345 more: the X-sector alone (about 250 with its bonus) stays short of it,
# the first flight of galaxy 2 (about 70) reaches it, so its level-up dialog comes.
lines += profile(0, "0,-1,-1,-1,-1", secs, 17, level=27, exp=5000, progress=50)
lines += ["load-scene GlobalMap", "wait 1.5", "expect-cells passed 17", "expect-cells open 1", "expect-cells closed 0",
          "tap-cell 2 2", "wait 1.5", "expect-text Launch an expedition into this sector?",
          "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 2", "expect-scene Cabin",
          "tap Canvas/Cabin/Cheats/Win", "wait 2",
          "tap DialogManager/DialogExpeditionComplete/Panel/Confirm", "wait 2",
          "expect-scene GlobalMap", "expect-pref KnownSectors/*/SectorType = XSector",
          "expect-dialog DialogActionConfirm",
          "expect-text You are out. Behind you the home galaxy glows like a coal in a grate. Ahead: a quiet nebula, and a trade lane full of strangers.",
          "expect-pref Galaxy = 1",
          "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 2",
          "# galaxy 2, with all its lives and nothing charted yet but its start",
          "expect-scene GlobalMap", "expect-text-at Canvas/Title/Galaxy Galaxy II", "expect-text-at Canvas/Title/Name The Drift",
          "expect-lives 5 0", "expect-pref EpisodeDynamics/SectorsCompleted = 0", "expect-cells passed 0",
          "tap Canvas/PrevMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy I", "expect-cells passed 18",
          "expect-text-at Canvas/Comics/Number I", "expect-lives 0 0",
          "tap Canvas/NextMap", "wait 1.5", "expect-text-at Canvas/Title/Galaxy Galaxy II",
          "# the first flight of galaxy 2 starts at its start cell, the only open one",
          "expect-cells open 1", "expect-cell 3 0 open", "alert-answer positive",
          "tap-cell 3 0", "wait 1.5", "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 2",
          "expect-scene Cabin", "tap Canvas/Cabin/Cheats/Win", "wait 2",
          "tap DialogManager/DialogExpeditionComplete/Panel/Confirm", "wait 2",
          "tap DialogManager/DialogLevelUp/Panel/Confirm", "wait 2",
          "expect-scene GlobalMap", "expect-cells passed 1",
          "expect-alerts 1", "expect-alert Enjoying Starhive?", "expect-pref rateme = 1",
          "# once answered, never again",
          "tap-cell 3 1", "wait 1.5", "tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton", "wait 2",
          "expect-scene Cabin", "tap Canvas/Cabin/Cheats/Win", "wait 2",
          "tap DialogManager/DialogExpeditionComplete/Panel/Confirm", "wait 3",
          "expect-scene GlobalMap", "expect-cells passed 2", "expect-alerts 1"]
open(os.path.join(ROOT, 'tests/scenarios/galaxy_map_end_of_galaxy.qa'),'w').write("\n".join(lines)+"\n")
