// Shared fixture of the tween tests: a clean manager per test and fixed 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include "platform/tween/Tweens.h"

namespace bf::testing {

class TweenFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override { Tweens::KillAll(); }
    void TearDown() override { Tweens::KillAll(); }

    // Frames of game time; realtime frames advance only real-time tweens when the game is paused.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Tweens::Update(kFrame, kFrame);
    }
    static void StepPausedGame(int frames) {
        for (int i = 0; i < frames; ++i) Tweens::Update(0, kFrame);
    }
};

}  // namespace bf::testing
