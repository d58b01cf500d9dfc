// Audio benchmarks: decoding the 3-minute test song (MP3 decode plus conversion to 48 kHz) against the
// mpg123 command, how long a cached song of 1 to 16 minutes takes to be ready to play, the built-in
// converter alone, and one device block of the mixer with many voices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSongs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Resampler.h"

namespace {

const std::string kSong = std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3";

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Median wall time of `runs` calls.
template <typename F>
double MedianSeconds(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Against the mpg123 command decoding the same file to /dev/null, in the same run: the game's import of the
// song (opened as a streamed clip, ready to play) and decoding the whole song to 48 kHz (what the editor's
// analysis does). The speeds are mpg123's time over ours: 1 means as fast, above 1 faster.
void BM_ImportVsMpg123(benchmark::State& state) {
    const bool haveMpg123 = std::system("command -v mpg123 >/dev/null 2>&1") == 0;
    double ours = 0.0;
    double theirs = 0.0;
    double import = 0.0;
    for (auto _ : state) {
        import = MedianSeconds(5, [] {
            bf::DecodeResult r = bf::Mp3Decoder::StreamFile(kSong);
        benchmark::DoNotOptimize(r.clip.get());
    });
    ours = MedianSeconds(5, [] {
        bf::DecodeResult r = bf::Mp3Decoder::DecodeFile(kSong);
        benchmark::DoNotOptimize(r.clip->Samples().data());
    });
    if (haveMpg123) {
        const std::string command = "mpg123 -q -w /dev/null '" + kSong + "'";
        theirs = MedianSeconds(5, [&] { benchmark::DoNotOptimize(std::system(command.c_str())); });
    }
}
state.counters["import_ms"] = import * 1e3;
state.counters["ours_ms"] = ours * 1e3;
state.counters["realtime_factor"] = 180.0 / ours;
if (haveMpg123) {
    state.counters["mpg123_ms"] = theirs * 1e3;
    state.counters["import_speed_vs_mpg123"] = theirs / import;
    state.counters["speed_vs_mpg123"] = theirs / ours;
} else {
    std::fprintf(stderr, "mpg123 is not installed: no comparison\n");
}
}  // namespace
BENCHMARK(BM_ImportVsMpg123)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A cached song from the start of opening to ready to play (length known, first blocks decoded), by its
// length in minutes.
void BM_SongReadyTime(benchmark::State& state) {
    const std::string path = bench::SongOfMinutes(static_cast<int>(state.range(0)));
    double ready = 0.0;
    for (auto _ : state) {
        ready = MedianSeconds(5, [&] {
            bf::DecodeResult r = bf::Mp3Decoder::StreamFile(path);
            if (!r.Ok()) std::fprintf(stderr, "%s\n", r.error.c_str());
            benchmark::DoNotOptimize(r.clip.get());
        });
    }
    state.counters["ready_ms"] = ready * 1e3;
}
BENCHMARK(BM_SongReadyTime)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_Resample44To48Stereo(benchmark::State& state) {
    constexpr int kFrames = 44100 * 180;
    std::vector<float> in(static_cast<std::size_t>(kFrames) * 2);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * static_cast<float>(std::sin(0.01 * i));
    double wall = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<float> out = bf::Resampler::Convert(in.data(), kFrames, 2, 44100, 48000);
        wall += Seconds(std::chrono::steady_clock::now() - start);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_factor"] = 180.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_Resample44To48Stereo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One 512-frame device block with N looping voices, the cost the audio thread pays every 10.7 ms.
void BM_MixerBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<std::int16_t> samples(48000 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    const bf::ClipPtr clip = bf::AudioClip::FromSamples("loop", std::move(samples));
    auto mixer = std::make_unique<bf::Mixer>();
    for (int v = 0; v < voices; ++v) {
        bf::MixerCommand c;
        c.type = bf::MixerCommand::Type::Start;
        c.voice = static_cast<std::uint16_t>(v);
        c.clip = clip.get();
        c.position = v * 1000;
        c.flag = true;
        c.value = 0.5f;
        mixer->Push(c);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer->Render(out.data(), 512, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerBlock)->Arg(4)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
