#!/usr/bin/env python3
"""kill -9 trials for purchases: the shop's random unlock, a mode unlock and coins for a video.

Each trial starts the headless game on a fresh data folder and kills it, either at the gap (a kill hook
raises SIGKILL as the item's preference is written, or inside the commit before its second statement) or
at a random moment. Then the store must hold a whole purchase or none of it:

  - random unlock: the price paid and one gun owned (and worn), or neither;
  - mode unlock: the mode unlocked and its price paid (plus what the match then earned), or neither;
  - coins for a video, then a random unlock: nothing yet, the video's coins, or the gun bought with them.

Temporaries of every naming left by the kills are counted, and one more start must remove them all.
Prints one line per failed trial and the counts at the end; exits 1 when any trial failed.
"""
import argparse
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

TEMPORARY = re.compile(r"^(\.write-.{6}|\.download-\d+-\d+\.mp3)$")
PRICE_RANDOM = 250   # the default remote price of a random unlock
VIDEO_COINS = 250    # the default remote reward of a video
PRICE_HARD = 150     # neon_skyline's Hard mode in the bundled catalogue
COINS = 1000

PATHS = {
    "random": (["--shop", "gun-coins"], COINS, ["set:GunUnlock_", "commit:GunUnlock_"]),
    "mode": (["--play", "neon_skyline", "--mode", "Hard", "--autoplay", "P"], COINS,
             ["set:SongUnlocked_", "commit:gunKeyPoint"]),
    "video": (["--shop", "gun-coins", "--ads", "ready"], 0, ["set:gunKeyPoint", "set:GunUnlock_"]),
}


def seed(data, coins):
    os.makedirs(data)
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)")
    db.execute("INSERT INTO prefs VALUES ('gunKeyPoint', ?), ('Tutorial', 1)", (coins,))
    db.commit()
    db.close()


def stored(data):
    db = sqlite3.connect(f"file:{os.path.join(data, 'prefs.sqlite3')}?mode=ro", uri=True, timeout=5)
    try:
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            raise sqlite3.DatabaseError("integrity check failed")
        return dict(db.execute("SELECT key, value FROM prefs").fetchall())
    finally:
        db.close()


def problems_of(path, values, start):
    coins = values.get("gunKeyPoint", 0)
    guns = sorted(int(k.split("_")[1]) for k, v in values.items() if k.startswith("GunUnlock_") and v > 0)
    if path == "random" or path == "video":
        budget = start + (VIDEO_COINS if path == "video" else 0)
        whole = [(start, []), (budget, [])] if path == "video" else [(start, [])]
        if (coins, guns) in whole:
            return []
        if coins == budget - PRICE_RANDOM and len(guns) == 1:
            if values.get("GunSelected_") != guns[0]:
                return [f"gun {guns[0]} bought but not worn"]
            return []
        return [f"coins {coins} with guns {guns} (started with {start})"]
    unlocked = values.get("SongUnlocked_neon_skyline_Hard", 0) > 0
    if not unlocked and coins == start:
        return []
    if unlocked and coins >= start - PRICE_HARD:
        return []
    return [f"coins {coins}, mode {'unlocked' if unlocked else 'locked'} (started with {start})"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--trials", type=int, default=60)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=1.5, help="latest random kill, in seconds")
    args = parser.parse_args()
    game = os.path.join(args.build, "app", "beatfall")
    if not os.access(game, os.X_OK):
        sys.exit(f"build the game first: {game}")
    rng = random.Random(args.seed)
    root = tempfile.mkdtemp(prefix="bf-purchase-trials-")
    failed = at_gap = at_random = ended = unswept = 0
    counts = {}
    leftovers = {}
    names = sorted(PATHS)
    try:
        for trial in range(args.trials):
            path = names[trial % len(names)]
            arguments, start, gaps = PATHS[path]
            data = os.path.join(root, str(trial))
            seed(data, start)
            env = dict(os.environ)
            gap = (trial // len(names)) % 2 == 0
            how = ""
            if gap:
                env["BEATFALL_KILL_AT"] = gaps[(trial // (2 * len(names))) % len(gaps)]
                how = "at " + env["BEATFALL_KILL_AT"]
            command = [game, "--headless", "--seed", str(trial), "--size", "270x480", "--frames", "200000",
                       "--data-dir", data] + arguments
            process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if gap:
                process.wait(timeout=120)
                at_gap += process.returncode == -signal.SIGKILL
                ended += process.returncode != -signal.SIGKILL
            else:
                delay = rng.uniform(0.05, args.max_delay)
                how = f"after {delay:.2f} s"
                try:
                    process.wait(timeout=delay)
                    ended += 1
                except subprocess.TimeoutExpired:
                    process.send_signal(signal.SIGKILL)
                    process.wait()
                    at_random += 1
            counts[path] = counts.get(path, 0) + 1
            try:
                problems = problems_of(path, stored(data), start)
            except sqlite3.Error as e:
                problems = [f"the store does not read: {e}"]
            left = []
            for folder in (data, os.path.join(data, "org.beatfall.game")):
                if os.path.isdir(folder):
                    left += [os.path.join(folder, n) for n in os.listdir(folder) if TEMPORARY.match(n)]
            if left:
                for name in left:
                    kind = os.path.basename(name).split("-")[0]
                    leftovers[kind] = leftovers.get(kind, 0) + 1
                    os.utime(name, (time.time() - 3600, time.time() - 3600))
                subprocess.run([game, "--headless", "--data-dir", data, "--frames", "2"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
                still = [n for n in left if os.path.exists(n)]
                if still:
                    unswept += 1
                    problems.append(f"temporaries not swept by the next start: {still}")
            if problems:
                failed += 1
                print(f"trial {trial} ({path}, killed {how}): " + "; ".join(problems))
            shutil.rmtree(data, ignore_errors=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"purchase crash trials: {args.trials} runs (" +
          ", ".join(f"{n} {p}" for p, n in sorted(counts.items())) +
          f"), {at_gap} killed at the gap, {at_random} killed at random, {ended} ended before the kill, "
          f"{failed} with a half purchase")
    print("temporaries left by kills: " +
          (", ".join(f"{n} {k}-*" for k, n in sorted(leftovers.items())) or "none") +
          ("" if unswept else "; the next start swept every one"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
