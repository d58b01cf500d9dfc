// Escape (a phone's back key arrives as Escape) on the real scene: it leaves the pre-match screen for the
// song list without a match, closes the topmost pop-up first, is dropped while a pop-up fades in, pauses and
// resumes a running match, and leaves the results alone.
#include <gtest/gtest.h>

#include "menus/SelectMode.h"
#include "menus/Sensitive.h"
#include "menus/Setting.h"
#include "menus/SongInformation.h"
#include "screens/MatchPause.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class BackKeyTest : public GameFixture {
  protected:
    void PressBack() {
        ScriptedInput::KeyPress(Key::Escape);
        Step(3);
    }
    void SettleTweens() { Step(30); }
};

TEST_F(BackKeyTest, BeforeTheFirstPressBackReturnsToTheSongListWithoutAMatch) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "back button");
        Start();
        int left = 0;
        Subscription counted = Game::onMatchLeft.Subscribe([&left](Game&) { ++left; });
        Load(Mode::Normal, EvenChart(4));
        ASSERT_TRUE(hud->m_backButton->GetGameObject().ActiveInHierarchy());
        if (byKey) {
            PressBack();
        } else {
            Tap(hud->m_backButton);
        }
        SettleTweens();
        EXPECT_FALSE(game->IsInGame());
        EXPECT_FALSE(game->IsRunning());
        EXPECT_TRUE(UI::I().listSongLoader->IsShown());
        EXPECT_FALSE(hud->m_contentTouchToStart->ActiveInHierarchy());
        EXPECT_EQ(left, 0) << "no match was played, so none is reported";
        EXPECT_FALSE(AdsService::IsShowing()) << "no interstitial for a match never played";
        EXPECT_EQ(game->GetOutcome(), Game::Outcome::None);
        // The same song starts again as a fresh match.
        Load(Mode::Normal, EvenChart(4));
        EXPECT_EQ(hud->TouchType(), TouchToStartType::FromBegining);
        PressPrompt();
        EXPECT_TRUE(game->IsRunning());
        EXPECT_FALSE(hud->m_backButton->GetGameObject().ActiveInHierarchy()) << "gone once playing";
        counted.Reset();
        TearDown();
        SetUp();
    }
}

TEST_F(BackKeyTest, TheTopmostPopUpClosesFirstAndAKeyDuringItsFadeInIsDropped) {
    Start();
    SelectMode& modes = *UI::I().selectMode;
    SongInformation& info = *UI::I().songInfo;
    modes.Show(Song{"song", "Song", "Artist"});
    SettleTweens();
    ASSERT_TRUE(modes.IsShown());

    // Pressed while the song's information fades in over the modes: neither screen takes it.
    ScriptedInput::Tap(modes.m_infoButton->GetGameObject().GetComponent<RectTransform>()->ScreenCenter());
    Step(3);
    ASSERT_TRUE(info.IsShown());
    PressBack();
    SettleTweens();
    EXPECT_TRUE(info.IsShown());
    EXPECT_TRUE(modes.IsShown());
    PressBack();
    SettleTweens();
    EXPECT_FALSE(info.IsShown()) << "the topmost closes";
    EXPECT_TRUE(modes.IsShown()) << "one press, one screen";
    PressBack();
    SettleTweens();
    EXPECT_FALSE(modes.IsShown());

    // The sensitivity screen over the settings over the pre-match screen, closed one by one.
    Load(Mode::Normal, EvenChart(4));
    Setting& setting = *UI::I().setting;
    Tap(hud->m_settingButton);
    SettleTweens();
    // In a match the latency row gives way to a line saying where it is.
    EXPECT_FALSE(setting.m_latencyObj->ActiveSelf());
    EXPECT_TRUE(setting.m_latencyNote->ActiveSelf());
    Tap(setting.m_buttonSensitivity);
    SettleTweens();
    ASSERT_TRUE(UI::I().sensitive->IsShown());
    PressBack();
    SettleTweens();
    EXPECT_FALSE(UI::I().sensitive->IsShown());
    EXPECT_TRUE(setting.IsShown());
    PressBack();
    SettleTweens();
    EXPECT_FALSE(setting.IsShown());
    EXPECT_TRUE(game->IsInGame());
    PressBack();
    SettleTweens();
    EXPECT_FALSE(game->IsInGame());
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
}

TEST_F(BackKeyTest, ThePausePanelBeforeTheFirstPressCoversThePromptUntilBackClosesIt) {
    Start();
    Load(Mode::Normal, EvenChart(3));
    Tap(hud->m_pauseButton);
    EXPECT_TRUE(hud->m_pause->IsOpen());
    EXPECT_FALSE(hud->m_contentTouchToStart->ActiveInHierarchy()) << "no TAP TO PLAY under PAUSED";
    PressBack();
    EXPECT_FALSE(hud->m_pause->IsOpen());
    EXPECT_TRUE(hud->m_contentTouchToStart->ActiveInHierarchy());
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromBegining);
    PressPrompt();
    EXPECT_TRUE(game->IsRunning());
}

TEST_F(BackKeyTest, DuringPlayBackPausesThenResumesAndTheResultsIgnoreIt) {
    Start();
    Load(Mode::Normal, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(game->IsRunning());
    Step(30);
    PressBack();
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_TRUE(game->IsInGame()) << "a running match is paused, never left";
    PressBack();
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromPause);
    PressPrompt();
    EXPECT_FALSE(hud->IsPaused());

    PlayToResults("P");
    SettleTweens();
    PressBack();
    SettleTweens();
    EXPECT_TRUE(ResultsShown());
}

}  // namespace
}  // namespace bf::test
