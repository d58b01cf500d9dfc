#!/usr/bin/env python3
"""kill -9 trials for song downloads.

Each trial starts the headless game on a fresh data folder against a loopback server that hands out the
bundled content slowly (so a kill lands while the catalogue, a song's MP3 or its chart is being received or
stored), kills the game with SIGKILL at a random moment, and then checks what it left behind:

  - every cache file the game kept is whole: byte for byte the file the server has;
  - every recorded version ("AudioVerson_KEY", "JsonVerson_KEY") has its file in the cache;
  - a kept catalogue is the server's catalogue, whole;
  - temporaries of every naming the game uses (".write-XXXXXX", ".download-PID-N.mp3") are counted, and the
    next start removes them all.

Prints one line per failed trial and the counts at the end; exits 1 when any trial failed.
"""
import argparse
import functools
import http.server
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

CHUNK = 32 * 1024
PAUSE = 0.004  # about 8 MB/s: a three-minute song takes a few tenths of a second


class SlowHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        try:
            while True:
                block = source.read(CHUNK)
                if not block:
                    return
                outputfile.write(block)
                outputfile.flush()
                time.sleep(PAUSE)
        except OSError:
            pass  # the game was killed mid-answer


def serve(folder):
    handler = functools.partial(SlowHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def read(path):
    with open(path, "rb") as f:
        return f.read()


def stage(data, song):
    """How far the killed run got: what it had cached."""
    storage = os.path.join(data, "org.beatfall.game")
    have = lambda name: os.path.isfile(os.path.join(storage, name))
    if have(song + ".mp3") and have(song + ".json"):
        return "song cached"
    if have(song + ".mp3") or have(song + ".json"):
        return "song partly cached"
    if have("ListSong.json"):
        return "catalogue only"
    return "nothing cached"


TEMPORARY = re.compile(r"^(\.write-.{6}|\.download-\d+-\d+\.mp3)$")


def temporaries(data):
    """Temporaries of an interrupted write in the data folder and the storage folder, by naming."""
    found = []
    for folder in (data, os.path.join(data, "org.beatfall.game")):
        if os.path.isdir(folder):
            found += [os.path.join(folder, n) for n in os.listdir(folder) if TEMPORARY.match(n)]
    return found


def check(data, served):
    """Problems found in one trial's data folder."""
    problems = []
    storage = os.path.join(data, "org.beatfall.game")
    song_data = os.path.join(served, "SongData")
    if not os.path.isdir(storage):
        return problems
    for name in os.listdir(storage):
        path = os.path.join(storage, name)
        if TEMPORARY.match(name):
            continue  # counted apart; the next start must sweep it
        if name.startswith("."):
            problems.append(f"{name} is of no naming the game sweeps")
            continue
        source = os.path.join(song_data, name)
        if os.path.isfile(source) and read(path) != read(source):
            problems.append(f"{name} is not the server's file ({os.path.getsize(path)} bytes)")
    prefs = os.path.join(data, "prefs.sqlite3")
    if os.path.isfile(prefs):
        try:
            db = sqlite3.connect(f"file:{prefs}?mode=ro", uri=True)
            rows = db.execute("SELECT key FROM prefs WHERE key LIKE 'AudioVerson_%' OR key LIKE 'JsonVerson_%'")
            for (key,) in rows:
                song = key.split("_", 1)[1]
                name = song + (".mp3" if key.startswith("Audio") else ".json")
                if not os.path.isfile(os.path.join(storage, name)):
                    problems.append(f"{key} is recorded but {name} is not cached")
            db.close()
        except sqlite3.Error as e:
            problems.append(f"the preference store does not read: {e}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--song", default="pixel_rush")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=2.5,
                        help="latest kill, in seconds; raise it on a loaded machine so kills reach the song")
    args = parser.parse_args()

    game = os.path.join(args.build, "app", "beatfall")
    served = os.path.join(args.build, "content", "server")
    if not os.access(game, os.X_OK) or not os.path.isdir(served):
        sys.exit(f"build the game first: {game}, {served}")
    server = serve(served)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    rng = random.Random(args.seed)
    root = tempfile.mkdtemp(prefix="bf-crash-trials-")
    failed = killed = exited = 0
    stages = {}
    leftovers = {}
    try:
        for trial in range(args.trials):
            data = os.path.join(root, str(trial))
            os.makedirs(data)
            delay = rng.uniform(0.05, args.max_delay)
            with open(os.path.join(data, "stderr"), "wb") as err:
                process = subprocess.Popen(
                    [game, "--headless", "--seed", "3", "--size", "270x480", "--data-dir", data,
                     "--server", base, "--skip-tutorial", "--autoplay", "P", "--play", args.song,
                     "--frames", "3000"],
                    stdout=subprocess.DEVNULL, stderr=err)
                try:
                    process.wait(timeout=delay)
                    exited += 1
                except subprocess.TimeoutExpired:
                    process.send_signal(signal.SIGKILL)
                    process.wait()
                    killed += 1
            problems = check(data, served)
            stages[stage(data, args.song)] = stages.get(stage(data, args.song), 0) + 1
            left = temporaries(data)
            if left:
                for path in left:
                    kind = os.path.basename(path).split("-")[0]
                    leftovers[kind] = leftovers.get(kind, 0) + 1
                    # Aged past the sweep's threshold: the next start must take them away.
                    os.utime(path, (time.time() - 3600, time.time() - 3600))
                subprocess.run([game, "--headless", "--data-dir", data, "--server", base, "--frames", "2"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
                if temporaries(data):
                    problems.append(f"temporaries not swept by the next start: {temporaries(data)}")
            if problems:
                failed += 1
                print(f"trial {trial} (kill after {delay:.2f} s): " + "; ".join(problems))
            shutil.rmtree(data, ignore_errors=True)
    finally:
        server.shutdown()
        shutil.rmtree(root, ignore_errors=True)
    print(f"crash trials: {args.trials} runs, {killed} killed, {exited} ended before the kill, "
          f"{failed} with a damaged cache")
    print("left behind: " + ", ".join(f"{count} {name}" for name, count in sorted(stages.items())))
    print("temporaries left by kills (all swept by the next start unless reported above): " +
          (", ".join(f"{count} {name}-*" for name, count in sorted(leftovers.items())) or "none"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
