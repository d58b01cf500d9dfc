#include "platform/audio/AudioClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bf {
namespace {

constexpr double kFrame = 800.0;  // one 60 fps frame at 48 kHz

TEST(AudioClock, DeviceStepsOfOneBufferBecomeASteadyMonotonicClock) {
    // The device reports in 512-frame steps while the game runs at 800 frames per frame.
    AudioClock clock;
    clock.Reset(0.0);
    double previous = 0.0;
    double worstError = 0.0;
    for (int frame = 1; frame <= 600; ++frame) {
        const double truth = frame * kFrame;
        const double measured = std::floor(truth / 512.0) * 512.0;
        const double value = clock.Step(measured, kFrame);
        ASSERT_GE(value, previous) << frame;
        if (frame > 60) worstError = std::max(worstError, std::abs(value - truth));
        previous = value;
    }
    EXPECT_LT(worstError, 512.0);  // within one device buffer of the truth once settled
}

TEST(AudioClock, SnapsForwardWhenFarBehindAndHoldsWhenAhead) {
    AudioClock clock;
    clock.Reset(1000.0);
    // More than two frames behind the device: jump straight to it.
    EXPECT_DOUBLE_EQ(clock.Step(1000.0 + kFrame + AudioClock::kSnapFrames + 1.0, kFrame),
                     1000.0 + kFrame + AudioClock::kSnapFrames + 1.0);
    // The device stalls: the clock slows, then stands, but never runs back.
    const double before = clock.Value();
    for (int i = 0; i < 20; ++i) EXPECT_GE(clock.Step(before - 5000.0, kFrame), before);
    // A small lag is corrected by an eighth per frame, not all at once.
    clock.Reset(0.0);
    EXPECT_DOUBLE_EQ(clock.Step(kFrame + 80.0, kFrame), kFrame + 10.0);
}

TEST(AudioClock, FirstStepWithoutResetTakesTheMeasurement) {
    AudioClock clock;
    EXPECT_DOUBLE_EQ(clock.Step(1234.0, kFrame), 1234.0);
}

}  // namespace
}  // namespace bf
