#include "platform/audio/AudioClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// A device that takes 512-frame blocks at `rate` device frames per real second and plays them two blocks
// later, as the SDL device does; its callbacks run up to `jitterMs` late.
struct SimulatedDevice {
    double rate = 48000.0;
    double jitterMs = 0.0;
    static constexpr double kBlock = 512.0;

    double Truth(double t) const { return t * rate - kBlock; }
    // What a frame that starts at real time t measures.
    double Measured(double t) const {
        const double k = std::floor(t * rate / kBlock);
        // A deterministic spread of lateness over the callbacks.
        const double late = jitterMs * 1e-3 * std::fmod(k * 0.618034, 1.0);
        const double callback = k * kBlock / rate + late;
        const double since = std::max(0.0, t - callback) * AudioClock::kRate;
        return AudioClock::Audible((k + 1) * kBlock, 2 * kBlock, since);
    }
};

constexpr std::int64_t Ns(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e9);
}

TEST(AudioClock, FollowsAFastOrSlowDeviceAndSlowFramesWithoutLagOrDrift) {
    struct Case {
        const char* name;
        double ppm;
    };
    for (const Case& c : {Case{"100 ppm fast", 100.0}, Case{"100 ppm slow", -100.0}, Case{"exact", 0.0}}) {
        SCOPED_TRACE(c.name);
        const SimulatedDevice device{48000.0 * (1.0 + c.ppm * 1e-6), 1.0};
        AudioClock clock;
        double t = 1.0;
        double worst = 0.0;
        double previous = 0.0;
        // Ten minutes of 60 fps frames with a 23 ms frame every two seconds and a 50 ms one every seven.
        for (int frame = 0; frame < 60 * 600; ++frame) {
            const double value = clock.StepAt(device.Measured(t), Ns(t));
            ASSERT_GE(value, previous);
            previous = value;
            if (frame > 60 * 5) worst = std::max(worst, std::abs(value - device.Truth(t)));
            t += frame % 120 == 0 ? 0.023 : frame % 420 == 0 ? 0.05 : 1.0 / 60;
        }
        EXPECT_LT(worst, 48.0);  // a millisecond
        EXPECT_NEAR(clock.Rate(), 1.0 + c.ppm * 1e-6, 20e-6);
    }
}

TEST(AudioClock, TheTimeSpentPausedIsNotPlayed) {
    AudioClock clock;
    clock.StepAt(10000.0, Ns(1.0));
    clock.StepAt(10800.0, Ns(1.0 + 1.0 / 60));
    clock.Reset(10800.0);  // resumed five seconds later at the same sample
    EXPECT_DOUBLE_EQ(clock.StepAt(10800.0, Ns(6.0)), 10800.0);
}

TEST(AudioClock, FirstStepWithoutResetTakesTheMeasurement) {
    AudioClock clock;
    EXPECT_DOUBLE_EQ(clock.Step(1234.0, kFrame), 1234.0);
}

}  // namespace
}  // namespace bf
