#include "platform/audio/StereoUpsampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace bf {
namespace {

constexpr int kOut = 48000;

struct Converted {
    double residualDb;  // what is left beside the tone, in dB below the tone's input amplitude
    double levelDb;     // the tone's level out against in
};

// A sine converted to 48 kHz, against the same sine sampled at 48 kHz (`fit` false) or against the best
// sinusoid at its frequency (`fit` true: a tone the filter is allowed to soften, where only what else
// appears counts). Left carries sin, right -cos, so a channel swapped or a frame off shows as loudly as a
// bad filter. Only outputs whose taps lie inside the input are compared.
Converted Convert(int rate, double hz, bool fit) {
    constexpr double kAmplitude = 20000.0;
    const int frames = rate / 2;
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    const auto ideal = [&](double t, int channel) {
        const double phase = 2.0 * std::numbers::pi * hz * t;
        return kAmplitude * (channel == 0 ? std::sin(phase) : -std::cos(phase));
    };
    for (int i = 0; i < frames; ++i) {
        left[i] = static_cast<float>(std::lround(ideal(static_cast<double>(i) / rate, 0)));
        right[i] = static_cast<float>(std::lround(ideal(static_cast<double>(i) / rate, 1)));
    }
    const StereoUpsampler up(rate, kOut);
    std::int64_t first = 0;
    while (up.FirstInput(first) < 0) ++first;
    const std::int64_t end = up.OutputsBefore(frames);
    const auto count = static_cast<std::size_t>(end - first);
    std::vector<std::int16_t> out(count * 2);
    up.Produce(left.data(), right.data(), 0, first, count, out.data());
    double error = 0.0, level = 0.0;
    for (int c = 0; c < 2; ++c) {
        // Least squares on sin and cos at the tone's frequency (nearly orthogonal over many cycles).
        double a = 0.0, b = 0.0, ss = 0.0, cc = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(first + k) / kOut;
            a += out[k * 2 + c] * std::sin(phase);
            b += out[k * 2 + c] * std::cos(phase);
            ss += std::sin(phase) * std::sin(phase);
            cc += std::cos(phase) * std::cos(phase);
        }
        a /= ss;
        b /= cc;
        level += std::hypot(a, b) / (2.0 * kAmplitude);
        for (std::size_t k = 0; k < count; ++k) {
            const double t = static_cast<double>(first + k) / kOut;
            const double phase = 2.0 * std::numbers::pi * hz * t;
            const double expected = fit ? a * std::sin(phase) + b * std::cos(phase) : ideal(t, c);
            const double d = out[k * 2 + c] - expected;
            error += d * d;
        }
    }
    const double rms = std::sqrt(error / (2.0 * static_cast<double>(count)));
    return {20.0 * std::log10(rms / kAmplitude), 20.0 * std::log10(level)};
}

// Every MP3 rate below 48 kHz. Tones up to 0.8 of the input's band come out as the same tones sampled at
// 48 kHz: level, phase and timing, and no image of them (which would fold into the band) above -88 dB; the
// 16-bit rounding of input and output alone is about -94 dB here. Tones between there and the input's
// Nyquist frequency may be softened, but bring nothing else: the output holds nothing above the input's
// band, where a clip played slower would bring it down into hearing.
TEST(StereoUpsampler, ConvertsTheInputsBandAndNothingAboveIt) {
    for (const int rate : {44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000}) {
        for (const double fraction : {0.01, 0.2, 0.5, 0.8}) {
            const double hz = fraction * rate / 2;
            EXPECT_LT(Convert(rate, hz, false).residualDb, -88.0)
                << rate << " Hz input, tone " << hz << " Hz";
        }
        for (const double fraction : {0.9, 0.97}) {
            const double hz = fraction * rate / 2;
            EXPECT_LT(Convert(rate, hz, true).residualDb, -88.0) << rate << " Hz input, tone " << hz << " Hz";
        }
    }
    // At 44.1 kHz, 18 kHz is kept whole and 20 kHz about halved.
    EXPECT_NEAR(Convert(44100, 18000.0, true).levelDb, 0.0, 0.01);
    EXPECT_NEAR(Convert(44100, 20000.0, true).levelDb, -6.0, 1.5);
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
