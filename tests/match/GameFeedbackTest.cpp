// Feedback on the real scene: the vibrations of hits, holds, misses and the loss; the colour points of the
// background and the beats; the effects taken from the pool; the background's hue cycle.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/ShopTileItem.h"
#include "match/GunBG.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

using Kind = Vibration::Kind;
using GameFeedbackTest = GameFixture;

Vibration::Call Pulse(std::int64_t ms) {
    return {Kind::Pulse, ms, {}, -1};
}
Vibration::Call PatternCall(std::vector<std::int64_t> p, int repeat) {
    return {Kind::Pattern, 0, std::move(p), repeat};
}
Vibration::Call Cancel() {
    return {Kind::Cancel, 0, {}, -1};
}

TEST_F(GameFeedbackTest, EachEventVibratesItsOwnWayAndASettingOfZeroSilencesThemAll) {
    Start();
    Game& g = *game;
    Profile::SetVibration(10.7f);
    Vibration::ClearCalls();
    g.VibrateNormal();
    g.VibrateLoop();
    g.VibratePattern();
    g.CancelVibrate();
    g.VibrateHardcore();
    // Every kind cancels a running vibration first, the device default included; the pulse drops the
    // fraction.
    const std::vector<Vibration::Call> expected = {Cancel(),
                                                   Pulse(10),
                                                   Cancel(),
                                                   PatternCall({0, 2, 2, 2, 2}, 0),
                                                   Cancel(),
                                                   PatternCall({0, 5, 5, 5, 5}, -1),
                                                   Cancel(),
                                                   Cancel(),
                                                   {Kind::Default, 0, {}, -1}};
    EXPECT_EQ(Vibration::Calls(), expected);

    Profile::SetVibration(0);
    Vibration::ClearCalls();
    g.VibrateNormal();
    g.VibrateLoop();
    g.VibratePattern();
    g.CancelVibrate();
    g.VibrateHardcore();
    EXPECT_TRUE(Vibration::Calls().empty());
}

TEST_F(GameFeedbackTest, APlayedMatchAsksForTheVibrationsOfWhatHappened) {
    Start();
    // A normal beat, a held beat and the beat that ends its hold, then a miss.
    Load(Mode::Normal, Chart({2.0f, -3.0f, 4.0f, 5.0f}));
    PressPrompt();
    Vibration::ClearCalls();
    ASSERT_TRUE(PlayUntil(Pattern("PPPM"), [this] { return game->BeatInMatch() == 4; }));
    // Hit: a pulse. Hold caught: the loop. Hold complete: nothing of its own. Next hit: a pulse. Miss: the
    // pattern once. Each one cancels what ran before (the gun leaving the finished hold may cancel too).
    std::vector<Vibration::Call> asked;
    const auto calls = Vibration::Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == Kind::Cancel) continue;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(calls[i - 1].kind, Kind::Cancel);
        asked.push_back(calls[i]);
    }
    const std::vector<Vibration::Call> expected = {Pulse(10), PatternCall({0, 2, 2, 2, 2}, 0), Pulse(10),
                                                   PatternCall({0, 5, 5, 5, 5}, -1)};
    EXPECT_EQ(asked, expected);
}

TEST_F(GameFeedbackTest, ColourPointsFireOnHitsNotOnMisses) {
    Start();
    // 13 beats: colour points at the 2nd, 4th, 6th, 8th and 10th beat dealt with.
    Load(Mode::Normal, EvenChart(13, 2.0f, 0.4f));
    EXPECT_EQ(map->ListTimeChangeBgColor(), (std::vector<int>{2, 4, 6, 8, 10}));
    GunBG& bg = *game->GunBG();
    PressPrompt();
    // Beat 6 (index 5) is missed: its colour point passes and never fires later.
    std::string pattern(13, 'P');
    pattern[5] = 'M';
    ASSERT_TRUE(PlayUntil(Pattern(pattern), [this] { return game->BeatInMatch() == 13; }));
    Step(15);  // the last hue step lands 0.2 s after its hit
    EXPECT_EQ(map->ListTimeChangeBgColor(), (std::vector<int>{6}));
    EXPECT_EQ(bg.m_indexHue, 4);
    EXPECT_FLOAT_EQ(bg.m_colorChangeEffect->HueShift(), 60.0f);
    // Every beat object takes the new colour, those in the pool too.
    for (GunBeat* beat : map->ListGunBeat())
        EXPECT_FLOAT_EQ(beat->m_colorChange->HueShift(), game->BeatColor());
}

// The colour-safe tile keeps its colours while the background changes round it.
TEST_F(GameFeedbackTest, ColourPointsLeaveTheColourSafeTileUnshifted) {
    Profile::SetCurrentTileSelected(Profile::m_tileColourSafe);
    Start();
    ASSERT_NE(game->tile, nullptr);
    ASSERT_TRUE(game->tile->fixedColours);
    Load(Mode::Normal, EvenChart(13, 2.0f, 0.4f));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return game->BeatInMatch() == 13; }));
    Step(15);
    EXPECT_TRUE(map->ListTimeChangeBgColor().empty());
    EXPECT_NE(game->BeatColor(), 0.0f);
    for (GunBeat* beat : map->ListGunBeat()) EXPECT_FLOAT_EQ(beat->m_colorChange->HueShift(), 0.0f);
}

TEST_F(GameFeedbackTest, TheBackgroundHueCycleRunsOnAcrossChangesAndClearStartsItOver) {
    Start();
    GunBG& bg = *game->GunBG();
    std::vector<float> hues;
    for (int i = 0; i < 5; ++i) {
        bg.ChangeBgColor();
        Step(13);
        hues.push_back(bg.m_colorChangeEffect->HueShift());
    }
    EXPECT_EQ(hues, (std::vector<float>{185, 30, 120, 60, 0}));
    bg.ChangeBgColor();
    Step(13);
    bg.Clear();
    Step(13);
    EXPECT_EQ(bg.m_indexHue, 1);
    bg.SetBgMenu();
    EXPECT_FLOAT_EQ(bg.m_colorChangeEffect->HueShift(), 0.0f);
    EXPECT_FLOAT_EQ(bg.m_colorChangeEffect->Brightness(), 1.1f);
    EXPECT_EQ(bg.m_indexHue, 1) << "the looks do not reset the cycle";
}

TEST_F(GameFeedbackTest, EffectsComeFromThePoolAndGoBackOnTime) {
    Start();
    auto active = [](std::string_view holder) {
        int n = 0;
        for (auto& record : ObjectPooler::I().pooledObjects) {
            GameObject* o = record.gameObject.Get();
            if (o && record.parentName == holder && o->ActiveSelf()) ++n;
        }
        return n;
    };
    const std::string tileEffect = game->tile->effect.name;
    game->EnableEffectBeatCollision({1, 1});
    game->EnableEffectGetCoin({0, 0});
    game->EnableEffectBrokenGlass({0, 0});
    game->EnableEffectSpecial({0.5f, 2}, 0.5f);
    EXPECT_EQ(active(tileEffect), 1);
    EXPECT_EQ(active(Profile::m_poolGetCoin), 1);
    EXPECT_EQ(active(Profile::m_poolBrokenGlass), 1);
    EXPECT_EQ(active(Profile::m_poolHitCombo), 1);
    Step(40);
    EXPECT_EQ(active(Profile::m_poolHitCombo), 0) << "the held-beat effect lasts the hold";
    EXPECT_EQ(active(tileEffect), 1);
    Step(55);
    EXPECT_EQ(active(tileEffect), 0);
    EXPECT_EQ(active(Profile::m_poolGetCoin), 0);
    EXPECT_EQ(active(Profile::m_poolBrokenGlass), 0);
}

}  // namespace
}  // namespace bf::test
