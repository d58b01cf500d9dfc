/*
 * Checks sample rate conversion by measuring the output instead of comparing it with stored data.
 * Sines and impulses go through the one-shot Convert at several rate pairs to test length, level,
 * pitch and timing; the streaming Push and Finish path is then held to the one-shot result, and a
 * constant signal checks gain and channel separation.
 */
#include "platform/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace bf {
namespace {

struct RatePair {
    int from;
    int to;
};

class ResamplerRates : public ::testing::TestWithParam<RatePair> {};

std::vector<float> Sine(int rate, double seconds, double hz, float amplitude) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The phase is computed from the index in double precision, so rounding does not build up
        // along the signal.
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    }
    return s;
}

TEST_P(ResamplerRates, KeepsLengthLevelPitchAndTiming) {
    const auto [from, to] = GetParam();
    // Length: round(frames × to ÷ from).
    const std::vector<float> sine = Sine(from, 1.0, 1000.0, 0.5f);
    const std::vector<float> out = Resampler::Convert(sine.data(), sine.size(), 1, from, to);
    // The input is one second long, so its frame count equals from, which is why from appears
    // twice; the result must then be to.
    ASSERT_EQ(static_cast<std::int64_t>(out.size()), Resampler::OutputFrames(from, from, to));
    EXPECT_EQ(static_cast<int>(out.size()), to);

    // Level and pitch of a 1 kHz tone, away from the edges.
    const std::size_t margin = static_cast<std::size_t>(to) / 10;
    float peak = 0.0f;
    int crossings = 0;
    // At 48000 this leaves 38400 frames, or 0.8 s. A 1 kHz tone crosses zero about 1600 times in
    // that span, and 1600 / 1.6 is 1000.
    for (std::size_t i = margin; i < out.size() - margin; ++i) {
        peak = std::max(peak, std::abs(out[i]));
        if ((out[i - 1] < 0.0f) != (out[i] < 0.0f)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    const double seconds = static_cast<double>(out.size() - 2 * margin) / to;
    EXPECT_NEAR(crossings / (2.0 * seconds), 1000.0, 3.0);

    // Timing: an impulse at exactly 0.5 s peaks at exactly 0.5 s.
    std::vector<float> impulse(static_cast<std::size_t>(from), 0.0f);
    // Integer division puts the impulse half a frame early for odd rates: 47999 / 2 is 23999,
    // which lands near output frame 23999.5. The one-frame tolerance below absorbs that.
    impulse[static_cast<std::size_t>(from / 2)] = 1.0f;
    const std::vector<float> moved = Resampler::Convert(impulse.data(), impulse.size(), 1, from, to);
    std::size_t at = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (std::abs(moved[i]) > std::abs(moved[at])) at = i;
    }
    EXPECT_NEAR(static_cast<double>(at), to / 2.0, 1.0);
}

// Covers raising and lowering the rate, equal rates, and 47999 to 48000, a ratio that cannot be
// reduced to smaller numbers.
INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRates,
                         ::testing::Values(RatePair{44100, 48000}, RatePair{22050, 48000},
                                           RatePair{32000, 48000}, RatePair{8000, 48000},
                                           RatePair{96000, 48000}, RatePair{48000, 44100},
                                           RatePair{47999, 48000}, RatePair{48000, 48000}));

TEST(Resampler, StreamingInUnevenChunksMatchesOneBuffer) {
    const int from = 44100;
    const int to = 48000;
    std::vector<float> stereo(2 * 30000);
    // The frequency keeps changing along the signal, so a frame lost, repeated or shifted at a
    // chunk boundary alters the output.
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<float>(std::sin(0.001 * i * i));
    const std::vector<float> whole = Resampler::Convert(stereo.data(), 30000, 2, from, to);

    Resampler r(from, to, 2);
    std::vector<float> streamed;
    std::size_t at = 0;
    // Chunk sizes run 1, 4, 13, 40, 121, 364, 1093, 3280, 1922 and so on. The final + 1 keeps them
    // above zero, so the loop always advances.
    for (std::size_t chunk = 1; at < 30000; chunk = chunk * 3 % 7919 + 1) {
        const std::size_t n = std::min<std::size_t>(chunk, 30000 - at);
        r.Push(&stereo[at * 2], n, streamed);
        at += n;
    }
    // Ends the stream so that the tail is written too; the size comparison with the one-shot
    // result depends on it.
    r.Finish(streamed);
    ASSERT_EQ(streamed.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_FLOAT_EQ(streamed[i], whole[i]) << i;
}

TEST(Resampler, ConstantStaysConstantInEveryChannel) {
    std::vector<float> stereo;
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(0.25f);
        stereo.push_back(-0.75f);
    }
    const std::vector<float> out = Resampler::Convert(stereo.data(), 4410, 2, 44100, 48000);
    ASSERT_EQ(out.size(), 2u * 4800);
    // Leaves out 100 frames at each end, where the signal starts and stops abruptly. Different
    // values of opposite sign per channel would reveal swapped or mixed channels.
    for (std::size_t f = 100; f < 4700; ++f) {
        ASSERT_NEAR(out[f * 2], 0.25f, 1e-4f) << f;
        ASSERT_NEAR(out[f * 2 + 1], -0.75f, 1e-4f) << f;
    }
}

}  // namespace
}  // namespace bf
