#!/usr/bin/env python3
"""Preference and store writes that reach the disk: the game plays a short headless match (the build's
clicks test song) under strace, twice on one profile (a first launch creates its stores, the second is an ordinary one), and
each run prints its fsync and fdatasync calls in all, from the match's result line on (the results screen
and the exit), and the most in any one second."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SYNC = re.compile(r"^\d+\s+(\d+\.\d+) (fsync|fdatasync)\((\d+)<([^>]*)>")


def run(game, song, chart, profile, trace):
    command = ["strace", "-f", "-ttt", "-y", "-e", "trace=fsync,fdatasync", "-o", trace, game,
               "--headless", "--skip-tutorial", "--autoplay", "P", "--test-audio", song, "--test-chart", chart,
               "--data-dir", profile]
    started = time.time()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    result_at = None
    for line in process.stdout:
        if result_at is None and '"event":"match"' in line:
            result_at = time.time()
    process.wait()
    syncs = []
    with open(trace) as f:
        for line in f:
            m = SYNC.match(line)
            if m:
                syncs.append((float(m.group(1)), m.group(4)))
    times = [t for t, _ in syncs]
    busiest = max((sum(1 for u in times if t <= u < t + 1) for t in times), default=0)
    after = sum(1 for t in times if result_at is not None and t >= result_at)
    return {"status": process.returncode, "total": len(times), "from_results": after,
            "max_in_one_second": busiest, "seconds": round(time.time() - started, 1),
            "finished": result_at is not None}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        print("fsyncs: strace is not installed, skipped")
        return 0
    game = os.path.join(args.build, "app", "beatfall")
    work = tempfile.mkdtemp(prefix="bf-fsyncs-")
    try:
        profile = os.path.join(work, "profile")
        song = os.path.join(args.build, "test-audio", "clicks-48k.mp3")
        chart = os.path.join(work, "chart.json")
        with open(chart, "w") as f:
            beats = ",".join('{"timestamp":%.1f,"length":0,"strength":1,"type":0}' % (1 + 0.5 * i)
                             for i in range(5))
            f.write('{"m_Data":[%s]}' % beats)
        for name in ("first launch", "second launch"):
            figures = run(game, song, chart, profile, os.path.join(work, "trace.txt"))
            print("fsyncs, %s: %s" % (name, " ".join("%s=%s" % kv for kv in figures.items())))
            if figures["status"] != 0 or not figures["finished"]:
                return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
