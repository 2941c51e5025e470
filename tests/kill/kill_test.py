#!/usr/bin/env python3
"""Kill testing of the real game: SIGKILL at the worst moments, then check the store.

  kill_test.py --bin build/starhive --shim build/tests/kill/libstarhive_kill_after_sync.so \
      --work DIR [--sync-kills N] [--random-kills N] [--seed S]

1. After each sync of a whole first flight: first_expedition.qa (the first flight through
   the real screens) is played once to count its fsync/fdatasync calls, then once per sync
   index k on a new profile, killed right after the k-th sync returns (the shim in
   KillAfterSync.cpp), and the store is checked. Then the game is started again on the
   killed store to check that it opens it and goes on.
2. At random moments of a chain of flights: the same store is played on and on by
   "fly win" (whole flights through the menu, the galaxy map and the cabin) and killed
   after a random delay; after every kill the store is checked, and the next run goes on
   from it. A finished campaign starts over on a new profile.

Every check: PRAGMA integrity_check is "ok" on a copy of the store (with its WAL) and the
profile is whole: a flight counted in "ExpeditionsDone" has its sector ("KnownSectors"
attempts), its statistics (flights by ship type) and its rewards (experience) stored, and
the galaxy's counter of passed sectors matches the passed sectors of that galaxy.
Prints one summary line and exits 1 on the first broken store (kept for a look).
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

FIRST_FLIGHT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios", "first_expedition.qa")
CAMPAIGN = "set-pref SettingCheats int 1\nsave-prefs\nload-scene LaunchExpedition\nwait 1\nfly win 80\nquit\n"


def read_store(path):
    """The store's keys (from a copy, so the check never changes the file the game reopens)."""
    copy = path + ".check"
    for ext in ("", "-wal"):
        if os.path.exists(copy + ext):
            os.remove(copy + ext)
        if os.path.exists(path + ext):
            shutil.copyfile(path + ext, copy + ext)
    if not os.path.exists(copy):
        return "ok", {}
    db = sqlite3.connect(copy)
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        tables = {r[0] for r in db.execute("SELECT name FROM sqlite_schema WHERE type='table'")}
        rows = dict(db.execute("SELECT key, value FROM prefs").fetchall()) if "prefs" in tables else {}
    finally:
        db.close()
    return integrity, rows


def profile_problems(p):
    """Why the stored profile is not whole (empty when it is)."""
    done = p.get("ExpeditionsDone", 0)
    if done == 0 and "KnownSectors" not in p:
        return []
    problems = []
    try:
        known = json.loads(p.get("KnownSectors", "{}") or "{}")
        stats = json.loads(p.get("Statistics", "{}") or "{}")
        dyn = json.loads(p.get("EpisodeDynamics", "{}") or "{}")
    except ValueError as e:
        return ["a record is not JSON: %s" % e]
    attempts = sum(s.get("Attempts", 0) for s in known.values())
    by_type = sum(stats.get("Spaceships_Flights_By_Type", []))
    if attempts != done:
        problems.append("ExpeditionsDone %d but the known sectors hold %d attempts" % (done, attempts))
    if by_type != done:
        problems.append("ExpeditionsDone %d but the statistics count %d flights" % (done, by_type))
    outcomes = stats.get("_Expeditions_Successfull", 0) + stats.get("_Expeditions_Failed", 0) + stats.get(
        "_Expeditions_Aborted_Jump", 0)
    if outcomes != done:
        problems.append("ExpeditionsDone %d but the statistics hold %d outcomes" % (done, outcomes))
    if done > 0 and not p.get("PlayerExp", 0) > 0:
        problems.append("%d flights but no experience stored" % done)
    galaxy = p.get("Galaxy", 0)
    if isinstance(galaxy, int) and galaxy < 5 and dyn:
        passed = sum(1 for s in known.values() if s.get("Galaxy") == galaxy and s.get("Result") == "Passed")
        if dyn.get("SectorsCompleted", 0) != passed:
            problems.append("galaxy %d counts %d passed sectors, the known sectors %d" % (galaxy, dyn.get(
                "SectorsCompleted", 0), passed))
    return problems


class Runner:
    def __init__(self, args):
        self.args = args
        self.kills = 0
        self.checks = 0
        self.max_flights = 0

    def run(self, store, script, env_extra=None, kill_after=None, timeout=300):
        """Plays `script` on `store`; kills it after `kill_after` seconds when given."""
        script_path = os.path.join(self.args.work, "s.qa")
        with open(script_path, "w", encoding="utf-8") as fh:
            fh.write(script)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.update(env_extra or {})
        cmd = [self.args.bin, "--headless", "--quiet", "--prefs", store, "--seed", "1", "--script",
               script_path]
        p = subprocess.Popen(cmd, cwd=self.args.work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            if kill_after is not None:
                try:
                    p.wait(timeout=kill_after)
                except subprocess.TimeoutExpired:
                    p.send_signal(signal.SIGKILL)
            _, err = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            _, err = p.communicate()
        if p.returncode == -signal.SIGKILL:
            self.kills += 1
        return p.returncode, err.decode("utf-8", "replace")

    def check(self, store, what):
        integrity, rows = read_store(store)
        self.checks += 1
        problems = [] if integrity == "ok" else ["integrity_check: " + integrity]
        problems += profile_problems(rows)
        self.max_flights = max(self.max_flights, rows.get("ExpeditionsDone", 0) or 0)
        if problems:
            keep = store + ".broken"
            for ext in ("", "-wal"):
                if os.path.exists(store + ext):
                    shutil.copyfile(store + ext, keep + ext)
            sys.exit("kill test: %s left a broken store (kept as %s):\n  %s" % (what, keep, "\n  ".join(problems)))
        return rows

    def fresh(self, store):
        for f in os.listdir(self.args.work):
            if f.startswith(os.path.basename(store)):
                os.remove(os.path.join(self.args.work, f))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--shim", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--sync-kills", type=int, default=-1, help="sync indexes of the first flight (-1: all)")
    ap.add_argument("--random-kills", type=int, default=20)
    ap.add_argument("--seed", type=int, default=1, help="of the kill moments (the game always plays seed 1)")
    args = ap.parse_args()
    args.bin, args.shim, args.work = (os.path.abspath(x) for x in (args.bin, args.shim, args.work))
    os.makedirs(args.work, exist_ok=True)
    r = Runner(args)
    store = os.path.join(args.work, "p.db")
    rng = random.Random(args.seed)
    with open(FIRST_FLIGHT, encoding="utf-8") as fh:
        first = fh.read()
    started = time.time()

    # 1. After each sync of a whole first flight.
    r.fresh(store)
    count_file = os.path.join(args.work, "syncs.txt")
    rc, err = r.run(store, first, {"LD_PRELOAD": args.shim, "STARHIVE_SYNC_COUNT": count_file})
    if rc != 0:
        sys.exit("kill test: the first flight does not play (exit %d):\n%s" % (rc, err[-2000:]))
    with open(count_file, encoding="utf-8") as fh:
        syncs = int(fh.read())
    after = r.check(store, "the whole first flight")
    if after.get("ExpeditionsDone") != 1:
        sys.exit("kill test: the first flight was not counted")
    indexes = list(range(1, syncs + 1))
    if 0 <= args.sync_kills < len(indexes):
        indexes = sorted(rng.sample(indexes, args.sync_kills))
    old_or_new = {0: 0, 1: 0}
    for k in indexes:
        r.fresh(store)
        rc, err = r.run(store, first, {"LD_PRELOAD": args.shim, "STARHIVE_KILL_AFTER_SYNC": str(k)})
        if rc == 0:
            # Fewer syncs this time than in the counted run (seen on a loaded machine; not yet
            # explained): the whole flight ran, and its store must be whole too.
            rows = r.check(store, "a run that ended before sync %d" % k)
            if rows.get("ExpeditionsDone") != 1:
                sys.exit("kill test: a run that ended by itself before sync %d did not count its flight" % k)
            continue
        if rc != -signal.SIGKILL:
            sys.exit("kill test: the run to be killed after sync %d ended with exit %d:\n%s" % (k, rc, err[-2000:]))
        rows = r.check(store, "a kill after sync %d of %d" % (k, syncs))
        old_or_new[1 if rows.get("ExpeditionsDone", 0) == 1 else 0] += 1
        # The game opens the killed store and goes on from it.
        rc, err = r.run(store, "frames 5\nquit\n")
        if rc != 0:
            sys.exit("kill test: after a kill at sync %d the game does not start again (exit %d):\n%s" % (k, rc,
                                                                                                    err[-2000:]))
        r.check(store, "the restart after sync %d" % k)
    sync_kills = len(indexes)

    # 2. At random moments of a chain of flights.
    r.fresh(store)
    campaigns = 1
    for i in range(args.random_kills):
        rc, err = r.run(store, CAMPAIGN, kill_after=rng.uniform(0.3, 4.0))
        rows = r.check(store, "random kill %d" % (i + 1))
        if rc not in (0, -signal.SIGKILL):
            sys.exit("kill test: the campaign run failed (exit %d):\n%s" % (rc, err[-2000:]))
        if rows.get("Galaxy", 0) == 5 or rc == 0:
            r.fresh(store)  # the campaign is finished: start over
            campaigns += 1

    print("kill test: %d syncs in a first flight, %d kills after a sync (%d kept the old state, %d the new), "
          "%d random kills mid-campaign over %d campaigns (up to %d flights); %d kills, %d checks, "
          "0 integrity failures, 0 half-written profiles, %.0f s" %
          (syncs, sync_kills, old_or_new[0], old_or_new[1], args.random_kills, campaigns, r.max_flights, r.kills,
           r.checks, time.time() - started))


if __name__ == "__main__":
    main()
