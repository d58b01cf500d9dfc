#!/usr/bin/env python3
"""Two games on one data folder: a shop run beside a three-match run.

Each trial starts from a fresh folder holding 100,000 coins, starts one run, and once it holds the folder
starts the other (the order alternates). The second start must be refused with a clear line and exit
non-zero; the run that went ahead must find all its changes in the store: the balance it reported on exit
and, for the shop run, the guns it won. A trial that keeps a balance or an item the runs did not end with
is a lost update.

Prints one line per failed trial and the counts at the end; exits 1 when any trial failed.
"""
import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

START = 100000


def prefs(data):
    db = sqlite3.connect(f"file:{os.path.join(data, 'prefs.sqlite3')}?mode=ro", uri=True, timeout=5)
    try:
        return dict(db.execute("SELECT key, value FROM prefs").fetchall())
    finally:
        db.close()


def seed(data):
    os.makedirs(data)
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)")
    db.execute("INSERT INTO prefs VALUES ('gunKeyPoint', ?), ('Tutorial', 1)", (START,))
    db.commit()
    db.close()


def holds(data, process):
    try:
        with open(os.path.join(data, "game.lock")) as f:
            return f.read().strip() == str(process.pid)
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--trials", type=int, default=10)
    args = parser.parse_args()
    game = os.path.join(args.build, "app", "beatfall")
    audio = os.path.join(args.build, "test-audio", "clicks.mp3")
    if not os.access(game, os.X_OK):
        sys.exit(f"build the game first: {game}")
    root = tempfile.mkdtemp(prefix="bf-two-instances-")
    chart = os.path.join(root, "chart.json")
    with open(chart, "w") as f:
        notes = [{"timestamp": 0.6 + 0.3 * i, "length": 0, "strength": 0.8, "type": 0} for i in range(8)]
        json.dump({"m_Data": notes}, f)
    common = [game, "--headless", "--seed", "3", "--size", "270x480", "--frames", "60000"]
    runs = {
        "shop": ["--shop", "gun-coins,gun-coins,gun-coins"],
        "matches": ["--autoplay", "P", "--test-audio", audio, "--test-chart", chart, "--matches", "3"],
    }
    failed = refused = 0
    try:
        for trial in range(args.trials):
            data = os.path.join(root, str(trial))
            seed(data)
            order = ["shop", "matches"] if trial % 2 == 0 else ["matches", "shop"]
            procs = {}
            for name in order:
                procs[name] = subprocess.Popen(common + ["--data-dir", data] + runs[name],
                                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                if name == order[0]:
                    deadline = time.time() + 20
                    while not holds(data, procs[name]) and time.time() < deadline:
                        time.sleep(0.01)
            outcome = {name: (*p.communicate(timeout=300), p.returncode) for name, p in procs.items()}
            problems = []
            first, second = order
            out, err, status = outcome[second]
            if status == 0:
                problems.append(f"the {second} run was not refused")
            elif "is in use by another running game" not in err:
                problems.append(f"the {second} run failed without the line: {err.strip()[-200:]}")
            else:
                refused += 1
            out, err, status = outcome[first]
            lines = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
            exits = [line for line in lines if line.get("event") == "exit"]
            stored = prefs(data)
            if status != 0 or not exits:
                problems.append(f"the {first} run did not end well ({status})")
            elif stored.get("gunKeyPoint") != exits[-1]["totalPoint"]:
                problems.append(f"balance {stored.get('gunKeyPoint')}, the {first} run ended with "
                                f"{exits[-1]['totalPoint']}")
            if first == "shop":
                won = [line["won"] for line in lines if line.get("event") == "shop" and line["won"] >= 0]
                lost = [gun for gun in won if stored.get(f"GunUnlock_{gun}", 0) <= 0]
                if len(won) != 3 or lost:
                    problems.append(f"guns won {won}, not stored {lost}")
            if problems:
                failed += 1
                print(f"trial {trial} ({first} first): " + "; ".join(problems))
            shutil.rmtree(data, ignore_errors=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"two-instance trials: {args.trials} run, {refused} second starts refused, {failed} with a lost update")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
