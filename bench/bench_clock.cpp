// Song clock error against a simulated device: 512-frame callbacks up to 1 ms late, played two blocks behind,
// a crystal exact or 100 ppm fast or slow, and ten minutes of 60 fps frames with injected slow frames (23 ms
// every two seconds, 50 ms every seven). Each case prints the median, 99th-percentile and worst error in
// milliseconds over the run (after a five-second settle) and the drift: the mean error of the last minute
// less that of the first. "read after drawing" runs the same chain the way a frame would if the time were
// read at the end of the frame, after the drawing, and used by the next one: the figure a slow frame leaks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClock.h"

namespace {

using bf::AudioClock;

struct SimulatedDevice {
    double rate = 48000.0;
    double jitterMs = 1.0;
    static constexpr double kBlock = 512.0;

    double Truth(double t) const { return t * rate - kBlock; }
    double Measured(double t) const {
        const double k = std::floor(t * rate / kBlock);
        const double late = jitterMs * 1e-3 * std::fmod(k * 0.618034, 1.0);
        const double callback = k * kBlock / rate + late;
        const double since = std::max(0.0, t - callback) * AudioClock::kRate;
        return AudioClock::Audible((k + 1) * kBlock, 2 * kBlock, since);
    }
};

std::int64_t Ns(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e9);
}

// Work of a frame in seconds; a frame shorter than 1/60 s is paced to it.
double Work(int frame, bool slowFrames) {
    if (slowFrames && frame % 120 == 60) return 0.023;
    if (slowFrames && frame % 420 == 210) return 0.05;
    return 0.005;
}

struct Errors {
    std::vector<double> ms;
    double drift = 0;
};

Errors Run(double ppm, bool slowFrames, bool readAfterDrawing) {
    const SimulatedDevice device{48000.0 * (1.0 + ppm * 1e-6)};
    constexpr int kFrames = 60 * 600;
    AudioClock clock;
    Errors out;
    double start = 1.0;
    double pending = 0;  // read-after-drawing: the value the next frame will use
    double previousDt = 1.0 / 60;
    for (int frame = 0; frame < kFrames; ++frame) {
        const double work = Work(frame, slowFrames);
        const double length = std::max(work, 1.0 / 60);
        double used;
        if (readAfterDrawing) {
            used = pending;
            // The frame time is taken at the frame's start, the device read after the drawing.
            pending = clock.Step(device.Measured(start + work), previousDt * AudioClock::kRate);
        } else {
            used = clock.StepAt(device.Measured(start), Ns(start));
        }
        if (frame > 60 * 5) out.ms.push_back((used - device.Truth(start)) / AudioClock::kRate * 1000);
        previousDt = length;
        start += length;
    }
    const std::size_t minute = std::min<std::size_t>(60 * 60, out.ms.size() / 2);
    double first = 0, last = 0;
    for (std::size_t i = 0; i < minute; ++i) {
        first += out.ms[i];
        last += out.ms[out.ms.size() - 1 - i];
    }
    out.drift = (last - first) / static_cast<double>(minute);
    return out;
}

void Report(benchmark::State& state, Errors e) {
    const double drift = e.drift;
    for (double& v : e.ms) v = std::abs(v);
    std::sort(e.ms.begin(), e.ms.end());
    const auto at = [&](double q) {
        return e.ms[static_cast<std::size_t>(q * static_cast<double>(e.ms.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = e.ms.back();
    state.counters["drift_ms"] = drift;
}

// range(0): device error in ppm; range(1): slow frames injected.
void BM_SongClockError(benchmark::State& state) {
    Errors e;
    for (auto _ : state) e = Run(static_cast<double>(state.range(0)), state.range(1) != 0, false);
    Report(state, e);
}
BENCHMARK(BM_SongClockError)
    ->ArgNames({"ppm", "slow"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({100, 1})
    ->Args({-100, 1})
    ->Iterations(1);

void BM_SongClockErrorReadAfterDrawing(benchmark::State& state) {
    Errors e;
    for (auto _ : state) e = Run(0, true, true);
    Report(state, e);
}
BENCHMARK(BM_SongClockErrorReadAfterDrawing)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
