// Chart scale: reading a 100,000-note chart, the work a test chart's load puts on the chart reader's worker
// (once per load; the main thread parses none of it), and the text's size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chart/JsonHelper.h"
#include "chart/Note.h"
#include "chart/NoteJson.h"

namespace {

using namespace bf;

std::string LargeChart(int count) {
    std::vector<Note> notes;
    notes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool held = i % 16 == 15;
        notes.push_back({2.0f + 0.125f * static_cast<float>(i), held ? 0.4f : 0.0f, 1.0f,
                         held ? TypeNote::M : TypeNote::N});
    }
    return JsonHelper::ToJson(notes);
}

void BM_ReadChart(benchmark::State& state) {
    const std::string text = LargeChart(static_cast<int>(state.range(0)));
    std::size_t read = 0;
    for (auto _ : state) {
        auto notes = JsonHelper::ToArray<Note>(text);
        read = notes.size();
        benchmark::DoNotOptimize(notes.data());
    }
    state.counters["notes"] = static_cast<double>(read);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadChart)->ArgName("notes")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
