// The bots' deadlines: a step keeps its clocks while it is the same step, a new step starts afresh, and the
// first step past its deadline on both clocks is the one named.
#include "app/game/BotSteps.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace bf {
namespace {

class BotStepsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        BotSteps::Reset();
    }
    void TearDown() override {
        BotSteps::Reset();
        Log::SetQuiet(false);
    }
    // Frames of 1/60 s that take `wall` seconds each, the step re-announced before each as the bots do.
    static void Run(int frames, std::string_view bot, const std::string& step, double seconds,
                    double wall = 1.0 / 60) {
        for (int i = 0; i < frames && !BotSteps::Expired(); ++i) {
            BotSteps::On(bot, step, seconds);
            BotSteps::Tick(1.0 / 60, wall);
        }
    }
};

TEST_F(BotStepsTest, AStepRepeatedEachFrameKeepsItsClockAndExpiresAtItsDeadline) {
    Run(59, "shop", "open the shop", 1.0);
    EXPECT_FALSE(BotSteps::Expired());
    Run(2, "shop", "open the shop", 1.0);
    EXPECT_TRUE(BotSteps::Expired());
    EXPECT_EQ(BotSteps::StepOf("shop"), "open the shop");
}

// Frames far faster than the clock (a headless run waiting on a download) or far slower (a sanitizer
// build) do not expire a step on their own: both clocks must pass the deadline.
TEST_F(BotStepsTest, AStepExpiresOnlyOnceBothTheFramesAndTheClockPassItsDeadline) {
    Run(600, "autoplay", "start match 1 of 1", 1.0, 0.0001);
    EXPECT_FALSE(BotSteps::Expired());
    BotSteps::Reset();
    Run(30, "autoplay", "start match 1 of 1", 1.0, 1.0);
    EXPECT_FALSE(BotSteps::Expired());
    Run(31, "autoplay", "start match 1 of 1", 1.0, 1.0);
    EXPECT_TRUE(BotSteps::Expired());
}

TEST_F(BotStepsTest, ANewStepOrOffStartsAfresh) {
    Run(50, "autoplay", "press the start prompt", 1.0);
    Run(50, "autoplay", "play the match", 1.0);
    EXPECT_FALSE(BotSteps::Expired()) << "each step took less than its second";
    BotSteps::Off("autoplay");
    EXPECT_EQ(BotSteps::Open(), "");
    Run(50, "autoplay", "play the match", 1.0);
    EXPECT_FALSE(BotSteps::Expired());

    // Two bots at once: both are reported, and a slow one expires whatever the other does.
    BotSteps::On("shop", "close the shop", 0.5);
    EXPECT_EQ(BotSteps::Open(), "autoplay: play the match; shop: close the shop");
    Run(40, "autoplay", "press the start prompt", 10.0);
    EXPECT_TRUE(BotSteps::Expired());
}

}  // namespace
}  // namespace bf
