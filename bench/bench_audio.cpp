// Audio benchmarks: importing the 3-minute test song (MP3 decode plus conversion to 48 kHz), the conversion
// alone, and one device block of the mixer with many voices. The decode figures are real-time factors:
// seconds of audio per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Resampler.h"

namespace {

const std::string kSong = std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3";

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_DecodeSongFile(benchmark::State& state) {
    double audio = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bf::DecodeResult r = bf::Mp3Decoder::DecodeFile(kSong);
        wall += Seconds(std::chrono::steady_clock::now() - start);
        if (!r.Ok()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        audio += r.clip->Length();
        benchmark::DoNotOptimize(r.clip->Samples().data());
    }
    state.counters["realtime_factor"] = audio / wall;
}
BENCHMARK(BM_DecodeSongFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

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
