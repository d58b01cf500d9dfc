// Shared fixture of the tween tests: an engine of their own per test (so a clean manager) and fixed 1/60 s
// frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"

namespace bf::testing {

class TweenFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override { m_engine = std::make_unique<Engine>(); }
    void TearDown() override { m_engine.reset(); }

    // Frames of game time; realtime frames advance only real-time tweens when the game is paused.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Tweens::Update(kFrame, kFrame);
    }
    static void StepPausedGame(int frames) {
        for (int i = 0; i < frames; ++i) Tweens::Update(0, kFrame);
    }

  private:
    std::unique_ptr<Engine> m_engine;
};

}  // namespace bf::testing
