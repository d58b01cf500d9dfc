// A song download cut off at 10, 50 and 90 % of its length, then resumed from the partial file, against a
// loopback server: what the resumed attempt transfers beside what was still missing. A resume that starts
// over shows as resumed_vs_rest near 1 / (1 - cut).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/net/HttpRequest.h"
#include "tests/support/TestHttpServer.h"

namespace {

using bf::HttpRequest;
using bf::TestHttpServer;

// Each iteration makes its own partial file with an untimed, cut-off download, so the timer covers
// only the second request that picks the file up.
void BM_ResumeAfterCut(benchmark::State& state) {
    const std::size_t size = std::size_t{4} * 1024 * 1024;
    // Multiplying before dividing keeps the integer percentage from truncating to zero: 10 gives
    // 4194304 * 10 / 100 = 419430 bytes.
    const std::size_t cut = size * static_cast<std::size_t>(state.range(0)) / 100;
    std::string body(size, '\0');
    // The product is shifted first and the cast then keeps its low eight bits, so the content
    // varies along the body: i = 1 gives 0x9E, i = 2 gives 0x3C.
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 2654435761u >> 24);
    TestHttpServer server;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bf-bench-resume-" + std::to_string(::getpid()))).string();
    std::size_t resumed = 0, rest = 0, whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration left a complete file at this path; the first request has to start
        // from nothing.
        std::filesystem::remove(path);
        server.Route("/song.mp3", TestHttpServer::CutOff(body, cut));
        HttpRequest first = HttpRequest::ResumeToFile(server.Url("/song.mp3"), path, 30);
        first.Wait();
        server.Route("/song.mp3", TestHttpServer::Ok(body));
        state.ResumeTiming();
        HttpRequest again = HttpRequest::ResumeToFile(server.Url("/song.mp3"), path, 30);
        again.Wait();
        state.PauseTiming();
        if (!again.Error().empty() || std::filesystem::file_size(path) != size) {
            state.SkipWithError(("resume failed: " + again.Error()).c_str());
            break;
        }
        resumed += again.Transferred();
        // Based on what the first attempt really transferred, not on the nominal cut. With half
        // received, fetching only the remainder gives a ratio of 1 and fetching everything gives
        // 2.
        rest += size - first.Transferred();
        whole += size;
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["cut_percent"] = static_cast<double>(state.range(0));
    state.counters["resumed_bytes"] =
        benchmark::Counter(static_cast<double>(resumed), benchmark::Counter::kAvgIterations);
    state.counters["rest_bytes"] =
        benchmark::Counter(static_cast<double>(rest), benchmark::Counter::kAvgIterations);
    // Totals stay zero if the first iteration fails, hence the guard against dividing by zero.
    state.counters["resumed_vs_rest"] = rest ? static_cast<double>(resumed) / static_cast<double>(rest) : 0;
    state.counters["resumed_vs_whole"] =
        whole ? static_cast<double>(resumed) / static_cast<double>(whole) : 0;
}
BENCHMARK(BM_ResumeAfterCut)->Arg(10)->Arg(50)->Arg(90)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
