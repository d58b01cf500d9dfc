// The editor's batch analysis of the 3-minute test song against the aubioonset command on the same file,
// both timed the same way: as a whole process from launch to exit (wall time, best of five), so start-up,
// decoding and writing the onsets count on both sides. Speed: aubioonset's time over ours.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kEditor = std::string(BF_TEST_BINARY_DIR) + "/app/beatfall-editor/beatfall-editor";
const std::string kSong = std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3";

// Best wall time of five runs of `command`; negative when it fails.
double BestSeconds(const std::string& command) {
    double best = -1;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return -1;
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = best < 0 ? t : std::min(best, t);
    }
    return best;
}

void BM_EditorAnalysisVsAubioonset(benchmark::State& state) {
    if (std::system("command -v aubioonset >/dev/null 2>&1") != 0) {
        state.SkipWithError("aubioonset is not installed: no comparison");
        return;
    }
    const std::string out =
        (std::filesystem::temp_directory_path() / ("bench-editor-" + std::to_string(::getpid()) + ".txt"))
            .string();
    double ours = -1, theirs = -1;
    for (auto _ : state) {
        ours =
            BestSeconds("'" + kEditor + "' --analyze '" + kSong + "' --onsets '" + out + "' >/dev/null 2>&1");
        theirs = BestSeconds("aubioonset -i '" + kSong + "' >/dev/null 2>&1");
    }
    std::filesystem::remove(out);
    if (ours < 0 || theirs < 0) {
        state.SkipWithError("a run failed");
        return;
    }
    state.counters["editor_ms"] = ours * 1e3;
    state.counters["aubioonset_ms"] = theirs * 1e3;
    state.counters["speed_vs_aubioonset"] = theirs / ours;
}
BENCHMARK(BM_EditorAnalysisVsAubioonset)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
