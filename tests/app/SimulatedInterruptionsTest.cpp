// --interrupt-at's stand-in for a window losing the focus: the match stops, and a press held on the drag area
// is let go by the window (no click), as it is for a player; the focus is back a second later.
#include <gtest/gtest.h>

#include <vector>

#include "app/game/SimulatedInterruptions.h"
#include "match/DragMovement.h"
#include "platform/core/Interruption.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class SimulatedInterruptionsTest : public GameFixture {
  protected:
    void TearDown() override {
        Interruption::Reset();
        GameFixture::TearDown();
    }
};

TEST_F(SimulatedInterruptionsTest, TheMatchStopsAndTheHeldPressIsLetGoWithoutAClick) {
    Start();
    Load(Mode::Normal, EvenChart(6));
    PressPrompt();
    Main().CreateObject("CommandLine").AddComponent<SimulatedInterruptions>(std::vector<double>{2.6});
    int lifts = 0;
    Subscription lift = hud->dragMovement->onPointerUp.Subscribe([&lifts](bool up) { lifts += up; });

    // A finger down low on the drag area, held while the match plays.
    ScriptedInput::Press({540, 230});
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return hud->IsPaused(); }));
    EXPECT_GE(SongTime(), 2.6);
    EXPECT_TRUE(Interruption::Away());
    bool cancelled = false;
    for (int i = 0; i < 3 && Input::PointerHeld(); ++i) {
        Step();
        cancelled = cancelled || Input::PointerCancelled();
    }
    EXPECT_FALSE(Input::PointerHeld()) << "the window let go of the press";
    EXPECT_TRUE(cancelled) << "as a loss, not a lift of the finger";
    EXPECT_EQ(lifts, 1) << "the drag area saw its press end";

    ASSERT_TRUE(StepUntil([] { return !Interruption::Away(); }, SimulatedInterruptions::kAwayFrames + 1));
    EXPECT_TRUE(hud->IsPaused()) << "back in focus, the match waits for the player";
    EXPECT_EQ(game->Stats().interruptions, 1);
}

}  // namespace
}  // namespace bf::test
