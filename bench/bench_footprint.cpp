// The game program's footprint, measured on the program itself: peak resident memory of a scripted match on
// a 4- and a 16-minute song (headless, the bot playing every beat through the real input path; the 4-minute
// one also in a window when there is a display), and start-up: launch to the Game scene, from the program's
// own log line, and the worst frame from the first menu frame on. Each case runs the program in a child
// process; its peak comes from the kernel's accounting of that child alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/BenchSongs.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(BF_TEST_BINARY_DIR) + "/app/beatfall";

// A beat every half second from 2 s to 2 s before the end.
std::string ChartOfMinutes(int minutes) {
    const std::string path =
        std::string(BF_TEST_BINARY_DIR) + "/test-audio/bench-" + std::to_string(minutes) + "min.json";
    if (fs::exists(path)) return path;
    std::ofstream out(path);
    out << "{\"m_Data\":[";
    const double end = minutes * 60.0 - 2.0;
    bool first = true;
    for (double t = 2.0; t < end; t += 0.5) {
        out << (first ? "" : ",") << "{\"timestamp\":" << t << ",\"length\":0,\"strength\":1,\"type\":0}";
        first = false;
    }
    out << "]}";
    return path;
}

using Run = bench::ProcessRun;

// Runs the game with `args`, its output in a file, and reads the child's peak resident set.
Run RunGame(const std::vector<std::string>& args) {
    const fs::path dir = fs::temp_directory_path() / ("bf-footprint-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string log = (dir / "out.txt").string();
    std::vector<std::string> all = {kGame, "--data-dir", (dir / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    const Run run = bench::RunProcess(std::move(all), log);
    fs::remove_all(dir);
    return run;
}

// range(0): minutes; range(1): 1 for a window (on the display DISPLAY names; the match then runs in real
// time), 0 headless.
void BM_PeakMemoryOfAMatch(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const bool windowed = state.range(1) != 0;
    if (windowed && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for a window (run under Xvfb for this case)");
        return;
    }
    const std::string song = bench::SongOfMinutes(minutes);
    const std::string chart = ChartOfMinutes(minutes);
    std::vector<std::string> args = {
        "--skip-tutorial", "--test-audio", song, "--test-chart", chart, "--autoplay", "P"};
    if (!windowed) args.insert(args.begin(), "--headless");
    Run run;
    for (auto _ : state) run = RunGame(args);
    if (run.status != 0 || run.output.find("\"result\":\"finished\"") == std::string::npos) {
        state.SkipWithError("the match did not finish");
        return;
    }
    state.counters["peak_MB"] = static_cast<double>(run.peakKb) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfAMatch)
    ->ArgNames({"minutes", "window"})
    ->Args({4, 0})
    ->Args({16, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// A headless 4-minute match from launch to exit, the bot playing every beat: song seconds per second of wall
// time, drawing only the frames asked for (range(0) = 0) and, for comparison, every frame (1). Goal: 20x.
void BM_HeadlessMatchSpeed(benchmark::State& state) {
    constexpr int kMinutes = 4;
    const bool drawAll = state.range(0) != 0;
    std::vector<std::string> args = {
        "--headless",   "--skip-tutorial",        "--test-audio", bench::SongOfMinutes(kMinutes),
        "--test-chart", ChartOfMinutes(kMinutes), "--autoplay",   "P"};
    if (drawAll) args.push_back("--draw-every-frame");
    Run run;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run = RunGame(args);
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (run.status != 0 || run.output.find("\"result\":\"finished\"") == std::string::npos) {
        state.SkipWithError("the match did not finish");
        return;
    }
    state.counters["wall_s"] = wall;
    state.counters["times_real_time"] = kMinutes * 60.0 / wall;
}
BENCHMARK(BM_HeadlessMatchSpeed)
    ->ArgNames({"draw_every_frame"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// Launch to the Game scene, and the same less the wall time of the start-up's designed waits (the logo
// sequence and the second before the scene change, from the program's own log line): the start-up work a
// player waits for beyond them. Headless, the waits run on the simulated clock, so what they leave is the
// drawing of their frames; in a window (range(0) = 1, on the display DISPLAY names) they take their real
// time. Medians of three; the frames from the program's --frame-times line, worst of the three runs.
void BM_StartUp(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    if (windowed && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for a window (run under Xvfb for this case)");
        return;
    }
    std::vector<double> launches, beyond;
    double worstAfterMenu = 0.0;
    double buildFrame = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            // Undrawn headless frames take microseconds, so 600 of them end before the remote
            // configuration has even arrived; a window's frames take their real 1/60 s.
            std::vector<std::string> args = {"--skip-tutorial", "--frames", windowed ? "600" : "100000",
                                             "--frame-times"};
            if (!windowed) args.insert(args.begin(), "--headless");
            const Run run = RunGame(args);
            const std::string marker = "Game scene loaded ";
            const std::size_t at = run.output.find(marker);
            if (at == std::string::npos) {
                state.SkipWithError("no Game scene");
                return;
            }
            const double launch = std::atof(run.output.c_str() + at + marker.size()) * 1e3;
            launches.push_back(launch);
            const std::string waits = "Start-up spent ";
            if (const std::size_t w = run.output.find(waits); w != std::string::npos)
                beyond.push_back(launch - std::atof(run.output.c_str() + w + waits.size()) * 1e3);
            // The frame that built the Game scene, then the first menu frame, then the rest.
            const std::string times = "Frame times (ms) after the Game scene:";
            const std::size_t t = run.output.find(times);
            if (t == std::string::npos) continue;
            std::vector<double> ms;
            const char* p = run.output.c_str() + t + times.size();
            char* end = nullptr;
            for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
                ms.push_back(v);
                p = end;
            }
            if (ms.size() < 3) continue;
            buildFrame = std::max(buildFrame, ms[0]);
            worstAfterMenu = std::max(worstAfterMenu, *std::max_element(ms.begin() + 2, ms.end()));
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["launch_to_game_ms"] = median(launches);
    state.counters["beyond_logo_ms"] = median(beyond);
    state.counters["game_scene_frame_ms"] = buildFrame;
    state.counters["worst_frame_after_menu_ms"] = worstAfterMenu;
}
BENCHMARK(BM_StartUp)
    ->ArgNames({"window"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
