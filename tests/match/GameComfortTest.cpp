// The comfort settings on the real match: reduced shake keeps the background, the moving line and the gun
// still; reduced flashing softens the miss tint. Both off, the same match shakes and flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "match/DragMovement.h"
#include "match/GunBG.h"
#include "match/GunMovement.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "screens/ScrollingLines.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

using GameComfortTest = GameFixture;

TEST_F(GameComfortTest, ReducedShakeAndFlashingKeepTheScreenStill) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        Start();
        Profile::SetReducedShake(reduced);
        Profile::SetReducedFlashing(reduced);
        Load(Mode::Normal, Chart({2.0f, 3.0f, 4.0f}));
        PressPrompt();
        Transform& bg = game->GunBG()->GetTransform();
        Transform& lines = hud->m_lines->m_holder->GetTransform();
        Transform& gun = game->Gun()->GunMovement()->GetTransform();
        const Vec3 bgRest = bg.LocalPosition();
        const Vec3 linesRest = lines.LocalScale();
        // The gun grows in as the match starts; its punches are looked at from the first hit on.
        std::vector<float> gunScales;
        float bgMoved = 0, linesMoved = 0, missTint = 0;
        const Aim aim = Pattern("PPM");
        ASSERT_TRUE(PlayUntil(
            [&](int i, const BeatTime& beat, bool holding) {
                bgMoved = std::max(bgMoved, std::abs(bg.LocalPosition().y - bgRest.y));
                linesMoved = std::max(linesMoved, std::abs(lines.LocalScale().x - linesRest.x));
                if (game->BeatInMatch() >= 1) gunScales.push_back(gun.LocalScale().x);
                missTint = std::max(missTint, hud->m_bgBeatMiss->Alpha());
                return aim(i, beat, holding);
            },
            [this] { return game->BeatInMatch() == 3; }));
        // The miss tint runs on after the last beat.
        for (int i = 0; i < 30; ++i, Step()) missTint = std::max(missTint, hud->m_bgBeatMiss->Alpha());
        float gunMoved = 0;
        for (float scale : gunScales) gunMoved = std::max(gunMoved, std::abs(scale - gun.LocalScale().x));
        if (reduced) {
            EXPECT_EQ(bgMoved, 0);
            EXPECT_EQ(linesMoved, 0);
            EXPECT_EQ(gunMoved, 0);
            EXPECT_GT(missTint, 0) << "a miss is still shown";
            EXPECT_LE(missTint, GunMainGame::kSoftMissAlpha + 1e-4f);
        } else {
            EXPECT_GT(bgMoved, 0);
            EXPECT_GT(linesMoved, 0);
            EXPECT_GT(gunMoved, 0);
            EXPECT_GT(missTint, 0.9f);
        }
        TearDown();
        SetUp();
    }
}

// The assist pauses a running match when the finger leaves the screen; off, a lift only brings the
// reminder later. The press that starts the match is no lift into a pause.
TEST_F(GameComfortTest, PauseOnFingerLiftOpensThePausePanelOnlyWhenOn) {
    for (const bool assist : {false, true}) {
        SCOPED_TRACE(assist ? "assist on" : "assist off");
        Start();
        Profile::SetPauseOnLift(assist);
        Load(Mode::Normal, EvenChart(8));
        PressPrompt();
        Step(5);
        ASSERT_TRUE(game->IsInGame());
        EXPECT_FALSE(hud->IsPaused());
        const Vec2 area = hud->dragMovement->GetGameObject().GetComponent<RectTransform>()->ScreenCenter();
        ScriptedInput::Press(area);
        Step(3);
        ScriptedInput::MoveTo({area.x + 40, area.y});
        Step(3);
        ScriptedInput::Release();
        Step(3);
        EXPECT_EQ(hud->IsPaused(), assist);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace bf::test
