#!/usr/bin/env python3
"""Records N headless bot matches (varied seeds, patterns, modes, charts, revives) and plays each replay back,
comparing the match lines. Prints one line per mismatch and the count of identical replays; exits 1 on any
mismatch or failed run."""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import tempfile

PATTERNS = ["P", "G", "M", "PG", "PGM", "PPM", "GGM", "PMPG", "MMP", "PPPPG"]
MODES = ["Normal", "Medium", "Hard", "Endless"]


def run(command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
    return done.returncode, lines


def one(build, index, root):
    rng = random.Random(index)
    folder = os.path.join(root, str(index))
    os.makedirs(os.path.join(folder, "data"))
    times, t = [], 0.9
    # Inside the three seconds of the click track.
    while len(times) < rng.randint(4, 10) and t < 2.4:
        t += rng.choice([0.2, 0.25, 0.3, 0.4])
        times.append(round(t, 3))
    notes = [{"timestamp": x, "length": rng.choice([0, 0, 0, 0.3]), "strength": 1, "type": 0} for x in times]
    chart = os.path.join(folder, "chart.json")
    with open(chart, "w") as f:
        json.dump({"m_Data": notes}, f)
    program = os.path.join(build, "app", "beatfall")
    replay = os.path.join(folder, "replay.json")
    pattern, mode, revive = rng.choice(PATTERNS), rng.choice(MODES), rng.random() < 0.3
    # An endless match ends only by losing: its bot misses the first beat of every pass and does not revive.
    if mode == "Endless":
        pattern, revive = "M" + pattern, False
    record = [program, "--headless", "--seed", str(rng.randint(0, 2**32)), "--data-dir",
              os.path.join(folder, "data"), "--test-audio", os.path.join(build, "test-audio", "clicks.mp3"),
              "--test-chart", chart, "--skip-tutorial", "--size", "270x480", "--frames", "200000",
              "--autoplay", pattern, "--mode", mode, "--record", replay] + (["--revive"] if revive else [])
    status, recorded = run(record)
    if status != 0 or not recorded or recorded[0].get("event") != "match":
        return index, "recording failed (%d): %s" % (status, " ".join(record[3:]))
    status, replayed = run([program, "--headless", "--size", "270x480", "--frames", "200000",
                            "--data-dir", os.path.join(folder, "data"), "--replay", replay])
    if status != 0 or not replayed:
        return index, "replay failed (%d)" % status
    if replayed[0] != recorded[0]:
        return index, "recorded %s, replayed %s" % (json.dumps(recorded[0]), json.dumps(replayed[0]))
    return index, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--matches", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="bf-replays-")
    faults = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for index, fault in pool.map(lambda i: one(args.build, i, root), range(args.matches)):
                if fault:
                    faults += 1
                    print("match %d: %s" % (index, fault))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("replays identical: %d of %d" % (args.matches - faults, args.matches))
    return 1 if faults else 0


if __name__ == "__main__":
    raise SystemExit(main())
