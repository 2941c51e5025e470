#!/usr/bin/env python3
"""Writes tests/scenarios/first_expedition.qa: a new player's first expedition played
through the real controls, with the stored profile checked at the end.

    python3 tools/qa/first_expedition.py [--bin build/starhive] [--out FILE]

The script depends on what seed 1 draws from the shipped data (events, answers,
outcomes, loot), so a change of the data that shifts them means running this again.
It plays like a careful player: it replays the script so far in the headless game,
reads the dump (scene, open dialogs, texts, preferences) and adds the next step:
answer the event, acknowledge the result, end the turn, repair what runs low, use
the med kit once health is down, leave on arrival. Each step is a line the game
checks when the script runs under ctest.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
D = "DialogManager"
HEADER = """\
# A new player's first expedition, played through the real controls: from the
# main menu "Fly" launches the first expedition at once (a new profile has no
# galaxy map yet); in the cabin the player sets the expenses levels, repairs,
# uses the med kit of the starting stock when health is down (and sees that
# none is left after it), answers the events (by tapping and by the keys),
# ends the turns (once by Enter), leaves after arrival and reads the summary;
# then the stored profile is checked, and the galaxy map shows the passed sector
# with its open neighbours.
# Written by tools/qa/first_expedition.py; deterministic with --seed 1 (the steps
# follow the events that seed draws from the shipped data).
"""


class Game:
    def __init__(self, binary, work):
        self.binary, self.work = binary, work

    def run(self, lines):
        """Plays `lines` on a fresh profile and returns the dump after them."""
        script = os.path.join(self.work, "s.qa")
        dump = os.path.join(self.work, "d.json")
        prefs = os.path.join(self.work, "p.db")
        for ext in ("", "-wal", "-shm"):
            if os.path.exists(prefs + ext):
                os.remove(prefs + ext)
        with open(script, "w", encoding="utf-8") as fh:
            fh.write("\n".join(lines + ["dump d.json"]) + "\n")
        r = subprocess.run([self.binary, "--headless", "--quiet", "--prefs", prefs, "--seed", "1", "--script", script],
                           capture_output=True, text=True, timeout=300, cwd=self.work)
        if r.returncode != 0:
            sys.exit("the game stopped at the script so far:\n" + r.stderr[-3000:])
        with open(dump, encoding="utf-8") as fh:
            return json.load(fh)


def texts(dump):
    return {t["path"]: t["text"] for t in dump["texts"]}


def fraction(text):
    """'65/70' -> (65, 70); (0, 1) when the text is not a fraction."""
    m = re.match(r"(-?\d+)/(\d+)", text or "")
    return (int(m.group(1)), int(m.group(2))) if m else (0, 1)


def cabin(name, part="Value"):
    return "Canvas/Cabin/%s/%s" % (name, part)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "starhive"))
    ap.add_argument("--out", default=os.path.join(ROOT, "tests", "scenarios", "first_expedition.qa"))
    args = ap.parse_args(argv[1:])
    with tempfile.TemporaryDirectory(prefix="starhive-qa-") as work:
        lines = write(Game(args.bin, work))
    with open(args.out, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(HEADER + "\n".join(lines) + "\n")
    print("%d lines written to %s" % (len(lines), args.out))


def write(game):
    lines = ["# the tutorials were seen: this script is about the flight itself",
             "set-pref TutorialExpedition.TutorialStepIndex int 11", "set-pref TutorialExpedition2.TutorialStepIndex int 2",
             "set-pref TutorialGlobalMap.TutorialStepIndex int 3", "set-pref TutorialGlobalMap2.TutorialStepIndex int 1",
             "load-scene LaunchExpedition", "wait 1", "expect-scene LaunchExpedition", "tap Canvas/Buttons/Start",
             "wait 2", "expect-scene Cabin",
             "# a careful first flight: fuel on Enhanced to get there sooner, food on Economy",
             "tap Canvas/Cabin/Fuel/LevelEnhanced", "tap Canvas/Cabin/Food/LevelEconomy", "wait 0.5"]
    answers = turns = 0
    used_power_up = False
    for _ in range(300):
        d = game.run(lines)
        t = texts(d)
        if d["scene"] != "Cabin":
            sys.exit("left the cabin unexpectedly (scene %s)" % d["scene"])
        if d["dialogs"]:
            top = d["dialogs"][-1]
            kind = top["type"]
            if kind == "DialogExpeditionEvent":
                answers += 1
                lines += ["# event: " + top["message"][:60], "expect-dialog DialogExpeditionEvent"]
                if answers == 3:
                    lines += ["wait 0.5", "# the first answer by its key", "key 1", "wait 1.5"]
                else:
                    button = "Reject" if answers % 3 == 0 else "Confirm"
                    lines += ["tap %s/DialogExpeditionEvent/Panel/%s" % (D, button), "wait 1.5"]
            elif kind == "DialogExpeditionEventResult":
                lines += ["expect-dialog DialogExpeditionEventResult",
                          "tap %s/DialogExpeditionEventResult/Panel/Confirm" % D, "wait 1.5"]
            elif kind == "DialogActionConfirm":
                reject = t.get("%s/DialogActionConfirm/Panel/Buttons/RejectButton/Label" % D, "")
                if reject == "End turn":
                    lines += ["# casual tip: " + top["message"][:70],
                              "tap %s/DialogActionConfirm/Panel/Buttons/RejectButton" % D, "wait 1.5"]
                else:
                    lines += ["# confirm: " + top["message"][:70],
                              "tap %s/DialogActionConfirm/Panel/Buttons/ConfirmButton" % D, "wait 1.5"]
            elif kind == "DialogExpeditionComplete":
                return lines + summary(d)
            else:
                sys.exit("the flight ended with %s: %s" % (kind, top["message"]))
            continue

        done, length = fraction(t.get(cabin("Info", "Distance")))
        if length > 0 and done >= length:
            lines += ["# arrived: leave the sector", "tap Canvas/Cabin/Info/Leave", "wait 2"]
            continue
        health, health_max = fraction(t.get(cabin("Health")))
        if turns >= 1 and not used_power_up and health < health_max:
            used_power_up = True
            lines += power_up(game, lines, health, health_max)
            continue
        if repair(lines, t):
            lines.append("wait 0.2")
            continue
        turns += 1
        if turns == 3:
            lines += ["# turn %d: by the Enter key" % turns, "key enter", "wait 1.5"]
        else:
            lines += ["# turn %d" % turns, "tap Canvas/Cabin/EndTurn/Button", "wait 1.5"]
    sys.exit("no arrival after 300 steps")


def repair(lines, t):
    """Repairs what runs low, or spends energy that the next turn would waste."""
    energy, energy_max = fraction(t.get(cabin("Energy")))
    drones = fraction(t.get(cabin("Drones")))[0]
    did = False
    for name in ("Air", "Food", "Fuel"):
        v, m = fraction(t.get(cabin(name)))
        if v * 100 < m * 60 and energy >= 2:
            lines += ["tap " + cabin(name, "Repair"), "tap " + cabin(name, "Repair"), "wait 0.3"]
            energy -= 2
            did = True
    for name in ("Health", "Strength"):
        v, m = fraction(t.get(cabin(name)))
        if v * 100 < m * 80 and energy >= 3 and drones >= 1:
            lines += ["tap " + cabin(name, "Repair"), "wait 0.3"]
            energy -= 3
            drones -= 1
            did = True
    if not did and energy + 6 > energy_max:
        lowest = None
        for name in ("Air", "Food", "Fuel", "Health", "Strength"):
            v, m = fraction(t.get(cabin(name)))
            if v < m and (lowest is None or v / m < lowest[1]):
                lowest = (name, v / m)
        if lowest:
            lines += ["# the energy banks are full: repair " + lowest[0], "tap " + cabin(lowest[0], "Repair"), "wait 0.3"]
            did = True
    return did


def power_up(game, lines, health, health_max):
    """The med kit from the starting stock, then the same button once none is left."""
    steps = ["# health is down: a health power-up from the stock a new player starts with",
             "expect-text-at %s %d/%d" % (cabin("Health"), health, health_max),
             "tap Canvas/Cabin/Powerups/Short/Total", "wait 0.5",
             "tap Canvas/Cabin/Powerups/Long/Content/Health", "wait 1",
             "expect-dialog DialogActionConfirm", "expect-text Med kit: use it now?",
             "tap %s/DialogActionConfirm/Panel/Buttons/ConfirmButton" % D, "wait 1.5"]
    after = texts(game.run(lines + steps)).get(cabin("Health"))
    steps += ["expect-pref Inventory/Inventory/1/ItemId = PowerUpHealth",
              "expect-text-at %s %s" % (cabin("Health"), after),
              "expect-pref Inventory/Inventory/1/Count = 0",
              "# that was the only one: the same button now says none are left",
              "tap Canvas/Cabin/Powerups/Long/Content/Health", "wait 1",
              "expect-dialog DialogActionConfirm", "expect-text No power-ups of this kind left.",
              "tap %s/DialogActionConfirm/Panel/Buttons/ConfirmButton" % D, "wait 1.5",
              "tap Canvas/Cabin/Powerups/Long/Close", "wait 0.5",
              "expect-text-at Canvas/Cabin/Powerups/Short/Total/TextPanel/Text 2"]
    return steps


def summary(d):
    """The completion dialog and the stored profile, as the dump shows them."""
    t = texts(d)
    p = d["prefs"]
    panel = D + "/DialogExpeditionComplete/Panel"
    known = json.loads(p["KnownSectors"])
    name, sector = next(iter(known.items()))
    stats = json.loads(p["Statistics"])
    stock = json.loads(p["Inventory"])["Inventory"]
    out = ["# the summary", "expect-dialog DialogExpeditionComplete", "expect-text Expedition complete",
           "expect-text " + t[panel + "/Sector"], "expect-text " + t[panel + "/Steps"],
           "expect-text-at %s/Exp/Value %s" % (panel, t[panel + "/Exp/Value"]),
           "expect-text-at %s/Money/Value %s" % (panel, t[panel + "/Money/Value"])]
    found = [i for i, e in enumerate(stock) if e["ItemId"].startswith("Mineral")]
    if found:
        out.append("expect-text Found:")
    for i in found:
        item = stock[i]["ItemId"]
        out.append("expect-text-at %s/Minerals/%s/Text %s" % (panel, item, t[panel + "/Minerals/%s/Text" % item]))
    out += ["# the stored profile",
            "expect-pref ExpeditionsDone = 1",
            "expect-pref PlayerExp = %s" % p["PlayerExp"],
            "expect-pref PlayerCredits = %s" % p["PlayerCredits"],
            "expect-pref KnownSectors/%s/Result = Passed" % name,
            "expect-pref KnownSectors/%s/LengthDone = %d" % (name, sector["LengthDone"]),
            "expect-pref KnownSectors/%s/SpaceshipName = %s" % (name, sector["SpaceshipName"]),
            "expect-pref Statistics/_Expeditions_Successfull = 1",
            "expect-pref Statistics/_Expeditions_Failed = 0",
            "expect-pref Statistics/_Expeditions_Distance_Total >= %s" % sector["Distance"]]
    for i in found:
        out += ["expect-pref Inventory/Inventory/%d/ItemId = %s" % (i, stock[i]["ItemId"]),
                "expect-pref Inventory/Inventory/%d/Count = %d" % (i, stock[i]["Count"])]
    out += ["expect-pref Statistics/_Credits_Earned = %d" % stats["_Credits_Earned"],
            "# closing the summary goes on to the galaxy map, which shows the passed sector",
            "tap %s/Confirm" % panel, "wait 2", "expect-scene GlobalMap", "expect-pref ExpeditionsDone = 1",
            "expect-text-at Canvas/Map/Viewport/Content/GlobalMapSector/SectorName %s" % name,
            "expect-cell %d %d passed" % (sector["GlobalMapRow"], sector["GlobalMapColumn"]),
            "expect-cells passed 1", "expect-cells failed 0", "expect-cells open 6", "expect-lives 5 0",
            "# back to the main menu, and \"Fly\" now opens the map",
            "tap Canvas/Back", "wait 1.5", "expect-scene LaunchExpedition",
            "tap Canvas/Buttons/Start", "wait 1.5", "expect-scene GlobalMap", "expect-pref ExpeditionsDone = 1"]
    return out


if __name__ == "__main__":
    main(sys.argv)
