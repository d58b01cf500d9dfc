#include "platform/audio/StereoUpsampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace bf {
namespace {

constexpr int kOut = 48000;

// Residual of a converted sine against the same sine sampled at 48 kHz, in dB below its amplitude. Left
// carries sin, right -cos, so a channel swapped or a frame off shows as loudly as a bad filter. Only outputs
// whose taps lie inside the input are compared.
double ResidualDb(int rate, double hz) {
    constexpr double kAmplitude = 20000.0;
    const int frames = rate / 2;
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    const auto at = [&](double t, int channel) {
        const double phase = 2.0 * std::numbers::pi * hz * t;
        return kAmplitude * (channel == 0 ? std::sin(phase) : -std::cos(phase));
    };
    for (int i = 0; i < frames; ++i) {
        left[i] = static_cast<float>(std::lround(at(static_cast<double>(i) / rate, 0)));
        right[i] = static_cast<float>(std::lround(at(static_cast<double>(i) / rate, 1)));
    }
    const StereoUpsampler up(rate, kOut);
    std::int64_t first = 0;
    while (up.FirstInput(first) < 0) ++first;
    const std::int64_t end = up.OutputsBefore(frames);
    std::vector<std::int16_t> out(static_cast<std::size_t>(end - first) * 2);
    up.Produce(left.data(), right.data(), 0, first, static_cast<std::size_t>(end - first), out.data());
    double error = 0.0;
    for (std::int64_t n = first; n < end; ++n) {
        for (int c = 0; c < 2; ++c) {
            const double d =
                out[static_cast<std::size_t>(n - first) * 2 + c] - at(static_cast<double>(n) / kOut, c);
            error += d * d;
        }
    }
    const double rms = std::sqrt(error / (2.0 * static_cast<double>(end - first)));
    return 20.0 * std::log10(rms / kAmplitude);
}

// Every MP3 rate below 48 kHz, tones from the bass to the top of the band kept: level, phase and timing as
// the straight sampled sine, and images of the tone (which would fold into the audible band) at least 88 dB
// down; the 16-bit rounding of input and output alone is about -97 dB here.
TEST(StereoUpsampler, TonesUpToTheTopOfTheBandComeOutAsTheSameTonesAt48k) {
    for (const int rate : {44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000}) {
        for (const double fraction : {0.01, 0.2, 0.5, 0.8, 0.9}) {
            const double hz = fraction * rate / 2;
            EXPECT_LT(ResidualDb(rate, hz), -88.0) << rate << " Hz input, tone " << hz << " Hz";
        }
    }
}

// A full-scale square wave overshoots at its edges: the output saturates instead of wrapping round.
TEST(StereoUpsampler, FullScaleEdgesSaturate) {
    constexpr int kRate = 44100;
    std::vector<float> left(4410), right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = (i / 100) % 2 ? -32768.0f : 32767.0f;
        right[i] = -left[i] - 1.0f;
    }
    const StereoUpsampler up(kRate, kOut);
    const std::int64_t first = 100, count = up.OutputsBefore(static_cast<std::int64_t>(left.size())) - first;
    std::vector<std::int16_t> out(static_cast<std::size_t>(count) * 2);
    up.Produce(left.data(), right.data(), 0, first, static_cast<std::size_t>(count), out.data());
    for (std::int64_t n = 0; n < count; ++n) {
        const std::int64_t input = (first + n) * kRate / kOut;  // the input frame at this output's time
        if (input % 100 < 5 || input % 100 > 94) continue;      // next to an edge
        const bool high = (input / 100) % 2 == 0;
        ASSERT_EQ(out[static_cast<std::size_t>(n) * 2] > 30000, high) << n;
        ASSERT_EQ(out[static_cast<std::size_t>(n) * 2 + 1] < -30000, high) << n;
    }
}

}  // namespace
}  // namespace bf
