#!/usr/bin/env python3
"""Prints every performance goal beside what the benchmarks just measured.

Reads the JSON files `make bench` has the benchmark programs write (one per program) and prints one row a
goal: the figure, what it is compared with, the goal, the measured value and whether it holds. A goal whose
benchmark did not run (skipped, or no display for a windowed case) says so.

    python3 scripts/bench-goals.py build/bench-results
"""
import json
import operator
import pathlib
import re
import sys

# figure, program, benchmark name (a regular expression, matched from the start), counter, test, goal,
# what the figure is compared with.
GOALS = [
    ("software drawing, match frame at 540x960 (median)", "bench_match", r"BM_MatchFrameWithDrawing/", "median_ms",
     "<=", 4.0, "ms per frame, simulation included"),
    ("software drawing, unchanged menu at 540x960 (median)", "bench_songlist", r"BM_IdleMenuFrame", "median_ms",
     "<=", 2.0, "ms per frame, simulation included"),
    ("  (match frame, the main thread's CPU time)", "bench_match", r"BM_MatchFrameWithDrawing/", "median_cpu_ms",
     "<=", 4.0, "ms per frame (wall time waits on a loaded machine)"),
    ("  (unchanged menu, the main thread's CPU time)", "bench_songlist", r"BM_IdleMenuFrame", "median_cpu_ms",
     "<=", 2.0, "ms per frame"),
    ("same match: frames in which the background changes colour", "bench_match", r"BM_MatchFrameWithDrawing/",
     "colour_change_worst_ms", "<=", 16.7, "worst ms"),
    ("same match: colour-change frames that allocate", "bench_match", r"BM_MatchFrameWithDrawing/",
     "colour_change_alloc_frames", "<=", 0, "frames"),
    ("headless 4-min match, drawing only the frames asked for", "bench_footprint",
     r"BM_HeadlessMatchSpeed/draw_every_frame:0", "times_real_time", ">=", 20.0, "x real time"),
    ("  (same, drawing every frame, for comparison)", "bench_footprint", r"BM_HeadlessMatchSpeed/draw_every_frame:1",
     "times_real_time", None, None, "x real time"),
    ("opening a 3-min MP3 to play, length known", "bench_audio", r"BM_OpenVsLibmpg123", "open_speed_vs_libmpg123",
     ">=", 0.9, "x libmpg123 opening, scanning and first read (its time / ours)"),
    ("whole-file decode + conversion to 48 kHz, wall time", "bench_audio", r"BM_ImportVsMpg123", "speed_vs_mpg123",
     ">=", 0.9, "x mpg123 -w /dev/null (its time / ours)"),
    ("whole-file decode CPU, all cores", "bench_audio", r"BM_DecodeCpuVsMpg123/cores:0", "cpu_vs_mpg123", "<=", 1.2,
     "x mpg123's CPU at the file's 44.1 kHz (ours / its)"),
    ("whole-file decode CPU, 2 cores", "bench_audio", r"BM_DecodeCpuVsMpg123/cores:2", "cpu_vs_mpg123", "<=", 1.2,
     "x mpg123's CPU at the file's 44.1 kHz (ours / its)"),
    ("  (same output: mpg123 -r 48000), 2 cores", "bench_audio", r"BM_DecodeCpuVsMpg123/cores:2",
     "cpu_vs_mpg123_48k", "<=", 1.2, "x mpg123's CPU giving 48 kHz (ours / its)"),
    ("editor analysis of a 3-min song, two whole processes", "bench_analysis", r"BM_EditorAnalysisVsAubioonset",
     "speed_vs_aubioonset", None, None, "x aubioonset -i (its time / ours)"),
    ("cached song ready to play, 16 min", "bench_audio", r"BM_SongReadyTime/16/", "ready_ms", "<=", 100.0, "ms"),
    ("entering practice: the first section offered (11 s with lead-in and tail) at 0.5", "bench_practice",
     r"BM_PracticeSection/11/50/", "real_time", "<=", 50.0, "ms on the press, behind the set-up panel"),
    ("  (the longest section, 33 s, at 0.5)", "bench_practice", r"BM_PracticeSection/33/50/", "real_time", None,
     None, "ms"),
    ("peak resident memory, headless 4-min match", "bench_footprint", r"BM_PeakMemoryOfAMatch/minutes:4/window:0",
     "peak_MB", "<=", 80.0, "MB"),
    ("peak resident memory, headless 16-min match", "bench_footprint", r"BM_PeakMemoryOfAMatch/minutes:16/window:0",
     "peak_MB", "<=", 80.0, "MB"),
    ("peak resident memory, 4-min match in a window", "bench_footprint", r"BM_PeakMemoryOfAMatch/minutes:4/window:1",
     "peak_MB", "<=", 80.0, "MB"),
    ("start-up beyond the designed waits, headless", "bench_footprint", r"BM_StartUp/window:0", "beyond_logo_ms",
     "<=", 100.0, "ms"),
    ("start-up beyond the designed waits, in a window", "bench_footprint", r"BM_StartUp/window:1",
     "beyond_logo_ms", "<=", 100.0, "ms"),
    ("worst frame after the first menu frame, in a window", "bench_footprint", r"BM_StartUp/window:1",
     "worst_frame_after_menu_ms", "<=", 33.0, "ms"),
    ("beat position error, 16.7 / 23 / 50 ms frames", "bench_match", r"BM_BeatPositionError/", "worst_ms", "<=",
     1.0, "worst ms"),
    ("song clock error, slow frames, +100 ppm device", "bench_clock", r"BM_SongClockError/100/1", "p99_ms", "<=",
     1.0, "p99 ms"),
    ("catalogue of 10,000 songs loaded while frames run", "bench_catalogue", r"BM_CatalogueLoad/10000/",
     "over_33ms", "<=", 0, "frames over 33 ms"),
    ("catalogue of 40,000 songs loaded while frames run", "bench_catalogue", r"BM_CatalogueLoad/40000/",
     "over_33ms", "<=", 0, "frames over 33 ms"),
    ("song download resumed after a cut at 10 %", "bench_downloads", r"BM_ResumeAfterCut/10/", "resumed_vs_rest", "<=",
     1.0, "x the bytes still missing (bytes on the resumed attempt / rest of the file)"),
    ("  (same, cut at 50 %)", "bench_downloads", r"BM_ResumeAfterCut/50/", "resumed_vs_rest", "<=", 1.0,
     "x the bytes still missing"),
    ("  (same, cut at 90 %)", "bench_downloads", r"BM_ResumeAfterCut/90/", "resumed_vs_rest", "<=", 1.0,
     "x the bytes still missing"),
    ("peak resident memory, 40,000 songs with icons, headless", "bench_scale", r"BM_CatalogueScale/songs:40000/",
     "peak_MB", "<=", 100.0, "MB"),
    ("icon files kept, 40,000 songs", "bench_scale", r"BM_CatalogueScale/songs:40000/", "icon_disk_MB", "<=",
     50.0, "MB in the data folder"),
    ("song list beyond the designed waits, 40,000 songs, headless", "bench_scale",
     r"BM_CatalogueScale/songs:40000/", "beyond_waits_ms", "<=", 300.0, "ms"),
    ("worst frame while 40,000 songs load, headless", "bench_scale", r"BM_CatalogueScale/songs:40000/",
     "worst_frame_ms", "<=", 33.0, "ms"),
    ("a 40,000-song indented catalogue is taken", "bench_scale", r"BM_CatalogueScale/songs:40000/", "refused",
     "<=", 0, "refused"),
    ("song list flung to the end of 40,000 songs, worst frame", "bench_songlist", r"BM_SongListFling/40000",
     "worst_ms", "<=", 33.0, "ms"),
]

TESTS = {"<=": operator.le, ">=": operator.ge}


def load(folder):
    runs = {}
    for path in sorted(pathlib.Path(folder).glob("*.json")):
        try:
            data = json.loads(path.read_text())
        except (OSError, ValueError):
            continue
        runs[path.stem] = data.get("benchmarks", [])
    return runs


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/bench-results"
    runs = load(folder)
    print(f"{'figure':58} {'measured':>10} {'goal':>10}  {'':4} compared with")
    missed = 0
    for figure, program, name, counter, test, goal, unit in GOALS:
        found = None
        for b in runs.get(program, []):
            if re.match(name, b.get("name", "")) and counter in b and not b.get("error_occurred"):
                found = b[counter]
                break
        goal_text = "—" if test is None else f"{test} {goal:g}"
        if found is None:
            print(f"{figure:58} {'not run':>10} {goal_text:>10}  {'':4} {unit}")
            continue
        verdict = "" if test is None else ("ok" if TESTS[test](found, goal) else "MISS")
        missed += verdict == "MISS"
        print(f"{figure:58} {found:>10.3g} {goal_text:>10}  {verdict:4} {unit}")
    print(f"{missed} goal(s) missed" if missed else "every goal measured holds")


if __name__ == "__main__":
    main()
