#!/usr/bin/env python3
"""Captures every comics frame (the opening, the five galaxy pages, the intermediate
comics of each galaxy) at 1920x1080 and 1024x768 in English and Russian, by running
the game headless with a QA script per language.

    python3 tools/qa/comics_capture.py BUILD/starhive OUT_DIR

Writes OUT_DIR/<lang>_intro_NN_<size>.png, <lang>_epG_NN_<size>.png and
<lang>_interG_P_<size>.png. Look at them: every caption and speech bubble must show
its whole text.
"""

import os
import subprocess
import sys

PAGES = [8, 10, 8, 8, 8]  # frames of the galaxy pages
SIZES = ("1920x1080", "1024x768")


def shots(name):
    out = []
    for size in SIZES:
        out += ["resize " + size, "screenshot %s_%s.png" % (name, size)]
    return out


def script(lang):
    s = ["set-pref ComicsShown int 1", "set-pref TutorialExpedition.TutorialStepIndex int 11",
         "set-pref TutorialGlobalMap.TutorialStepIndex int 3", "save-prefs", "load-scene Comics", "wait 2.2"]
    for k in range(11):
        if k:
            s += ["tap Canvas/Tap", "wait 4"]  # the fade through black takes 1.8 s
        s += shots("%s_intro_%02d" % (lang, k))
    for g, n in enumerate(PAGES):
        s += ["set-pref Galaxy int %d" % g, "set-pref GMI string 0,0,0,0,0", "save-prefs", "reload-profile",
              "load-scene ComicsEpisodes", "wait 2.2"]
        for k in range(n):
            if k:
                s += ["tap Canvas/Pages/Page%d/Tap" % (g + 1), "wait 2.2"]
            s += shots("%s_ep%d_%02d" % (lang, g + 1, k))
    for g in range(5):
        s += ["set-pref Galaxy int %d" % g, "save-prefs", "reload-profile", "load-scene ComicsIntermediate", "wait 1"]
        for k in range(3):
            if k:
                s += ["tap Canvas/Tap", "wait 0.5"]
            s += shots("%s_inter%d_%d" % (lang, g + 1, k + 1))
    return "\n".join(s + ["quit"]) + "\n"


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    binary, out = argv[1], os.path.abspath(argv[2])
    os.makedirs(out, exist_ok=True)
    for lang in ("en", "ru"):
        prefs = os.path.join(out, "prefs_%s.db" % lang)
        for suffix in ("", "-wal", "-shm", ".lock"):
            if os.path.exists(prefs + suffix):
                os.remove(prefs + suffix)
        # The language is read when the texts are first used: store it in a run of its own.
        pre = os.path.join(out, "language_%s.qa" % lang)
        with open(pre, "w", encoding="utf-8") as fh:
            fh.write("set-pref currentLangugeId string %s\nsave-prefs\nquit\n" % lang)
        cap = os.path.join(out, "capture_%s.qa" % lang)
        with open(cap, "w", encoding="utf-8") as fh:
            fh.write(script(lang))
        for qa in (pre, cap):
            subprocess.run([binary, "--headless", "--quiet", "--prefs", prefs, "--seed", "1", "--screenshot-dir", out,
                            "--script", qa], check=True)
    print("comics frames written to %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
