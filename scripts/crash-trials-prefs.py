#!/usr/bin/env python3
"""kill -9 trials for preference writes.

Every trial starts the headless game on the same data folder (so the profile builds up from trial to
trial), lets the bot play the bundled song, and kills the game with SIGKILL at a random moment: while the
results screen pays out, during a match, or at start-up. After each kill it checks what the store kept:

  - the preference database opens and passes SQLite's integrity check;
  - the balance ("gunKeyPoint") never went down: the bot only earns, so a lower value is a lost write;
  - the next start leaves no temporary of a killed write behind.

Prints one line per failed trial and the counts at the end; exits 1 when any trial failed.
"""
import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def balance(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        ok = db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        row = db.execute("SELECT value FROM prefs WHERE key = 'gunKeyPoint'").fetchone()
        return ok, (row[0] if row else 0)
    finally:
        db.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--longest", type=float, default=40.0, help="latest kill, seconds after launch")
    args = parser.parse_args()
    game = os.path.join(args.build, "app", "beatfall")
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="bf-prefs-trials-")
    # A short song and chart, so a trial passes through many results screens (the writes that matter).
    audio = os.path.join(args.build, "test-audio", "clicks.mp3")
    chart = os.path.join(tempfile.mkdtemp(prefix="bf-prefs-chart-"), "chart.json")
    with open(chart, "w") as f:
        notes = [{"timestamp": 0.4 + 0.35 * i, "length": 0, "strength": 0.8, "type": 0} for i in range(6)]
        json.dump({"m_Data": notes}, f)
    prefs = os.path.join(data, "prefs.sqlite3")
    failed = killed = finished = 0
    last = 0
    for trial in range(1, args.trials + 1):
        proc = subprocess.Popen(
            [game, "--headless", "--autoplay", "P", "--skip-tutorial", "--data-dir", data, "--test-audio",
             audio, "--test-chart", chart, "--matches", "30", "--seed", str(trial)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        delay = rng.uniform(0.3, args.longest)
        try:
            proc.wait(timeout=delay)
            finished += 1
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            killed += 1
        problems = []
        if os.path.exists(prefs):
            try:
                ok, value = balance(prefs)
                if not ok:
                    problems.append("integrity check failed")
                if value < last:
                    problems.append(f"balance went down from {last} to {value}")
                last = max(last, value)
            except sqlite3.Error as e:
                problems.append(f"database unreadable: {e}")
        if problems:
            failed += 1
            print(f"trial {trial} (kill after {delay:.2f} s): " + "; ".join(problems))
    # Temporaries the kills left: aged past the sweep's threshold, one more start must remove them all.
    stale = [n for n in os.listdir(data) if n.startswith(".write-")]
    for name in stale:
        os.utime(os.path.join(data, name), (time.time() - 3600, time.time() - 3600))
    subprocess.run([game, "--headless", "--data-dir", data, "--frames", "2"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    left = [n for n in os.listdir(data) if n.startswith(".write-")]
    if left:
        failed += 1
        print(f"{len(left)} temporaries left after a new start: {left}")
    print(f"prefs crash trials: {len(stale)} temporaries left by kills, all swept: {not left}")
    print(f"prefs crash trials: {args.trials} run, {killed} killed, {finished} finished on their own, "
          f"{failed} failed; final balance {last}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
