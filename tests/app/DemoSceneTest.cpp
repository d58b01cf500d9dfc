// The demo scene driven in-process through scripted input: the drag moves the gun, the button turns colours.
#include <gtest/gtest.h>

#include "app/demo/BeatSpawner.h"
#include "app/demo/DemoBeat.h"
#include "app/demo/DemoHud.h"
#include "app/demo/DemoScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

namespace bf {
namespace {

// Builds the demo scene in an engine of the test's own and plays it frame by frame, without a
// window or a real clock. SetUp fixes the screen size and the random seed before DemoScene::Build,
// so the scene is built under known conditions. The tests then alternate ScriptedInput calls with
// Step, because input only takes effect in the frames stepped after it, and read the outcome from
// the scene's objects.
class DemoSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        Random::Seed(3);
        UiSystem::Install(engine);
        // Nothing else in this fixture advances the tweens, so without the hook they would stand
        // still.
        engine.AddHook(FramePhase::Tweens,
                       [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        DemoScene::Build(engine.ActiveScene());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(Time::kFixedFrameTime);
    }
    float GunX() { return engine.ActiveScene().Find("Gun")->GetTransform().Position().x; }

    Engine engine;
};

TEST_F(DemoSceneTest, DraggingMovesTheGunAndEndsTheAttractMode) {
    Step(10);
    ScriptedInput::Press({270, 500});
    Step();
    // Read after the frame of the press, so whatever that frame did to the gun is already in the
    // starting value.
    const float before = GunX();
    const float direction = before > 0 ? -1.0f : 1.0f;  // toward the middle, clear of the clamp
    for (int i = 1; i <= 5; ++i) {
        // Ends 5 * 20 = 100 pixels from the press, with a frame after each move so that the drag
        // arrives in steps.
        ScriptedInput::MoveTo({270 + direction * 20 * i, 500});
        Step();
    }
    ScriptedInput::Release();
    Step();
    // 100 pixels at 54 pixels per unit.
    EXPECT_NEAR((GunX() - before) * direction, 100 / 54.0f, 0.05f);
    const float after = GunX();
    Step(120);  // beats keep falling; the gun no longer chases them
    // Exact equality is meant: with the finger up, 120 frames may not shift the gun at all.
    EXPECT_EQ(GunX(), after);
}

TEST_F(DemoSceneTest, AttractModeCatchesBeatsAndTheHudCountsThem) {
    Step(60 * 4);
    auto* hud = engine.FindObjectOfType<DemoHud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_GT(hud->Hits(), 3);
    EXPECT_GT(hud->Hits(), hud->Misses());
}

TEST_F(DemoSceneTest, TheButtonTurnsTheBeatsAndTheField) {
    Step(40);
    ScriptedInput::Tap({270, 92});  // the button's centre
    // The hue is read 40 frames after the tap, which leaves the turn time to finish.
    Step(40);
    auto* spawner = engine.FindObjectOfType<BeatSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_FLOAT_EQ(spawner->Hue(), 60);
    for (DemoBeat* beat : engine.ActiveScene().FindObjectsOfType<DemoBeat>()) {
        EXPECT_FLOAT_EQ(beat->GetComponent<SpriteRenderer>()->HueShift(), 60);
    }
    EXPECT_FLOAT_EQ(engine.ActiveScene().Find("Background")->GetComponent<SpriteRenderer>()->HueShift(), 60);
}

}  // namespace
}  // namespace bf
