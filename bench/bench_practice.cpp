// Practice benchmark: what entering practice (or changing its section or rate) costs on the main thread:
// cutting a section with its lead-in and tail out of the streamed 3-minute test song and stretching it to
// the rate. Arguments: section seconds (lead-in and tail included), rate in percent.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/RateExcerpt.h"

namespace {

const std::string kSong = std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3";

void BM_PracticeSection(benchmark::State& state) {
    const bf::DecodeResult song = bf::Mp3Decoder::StreamFile(kSong);
    if (!song.Ok()) {
        state.SkipWithError(("cannot open " + kSong + ": " + song.error).c_str());
        return;
    }
    const std::int64_t frames = state.range(0) * bf::AudioClip::kSampleRate;
    const std::int64_t from = 60 * bf::AudioClip::kSampleRate;
    const int percent = static_cast<int>(state.range(1));
    std::int64_t made = 0;
    for (auto _ : state) {
        const bf::ClipPtr clip = bf::RateExcerpt::Make(*song.clip, from, from + frames, percent);
        made = clip ? clip->Frames() : 0;
        benchmark::DoNotOptimize(made);
    }
    state.counters["clip_MB"] = static_cast<double>(made) * bf::AudioClip::kChannels * 2 / 1e6;
}
BENCHMARK(BM_PracticeSection)
    ->Args({11, 100})
    ->Args({11, 50})
    ->Args({33, 80})
    ->Args({33, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
