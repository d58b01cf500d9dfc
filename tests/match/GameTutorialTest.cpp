// The tutorial run on a fresh installation: it takes over from the menus, misses cost nothing, and its finish
// marks the tutorial done without an interstitial.
#include <gtest/gtest.h>

#include "chart/NoteJson.h"
#include "match/Tutorial.h"
#include "menus/GameHud.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class GameTutorialTest : public GameFixture {
  protected:
    // A fresh installation whose tutorial is a short chart over a short song.
    void StartFresh(const std::string& chart) {
        BuildScene(/*tutorialPending=*/true);
        Tutorial& tutorial = *game->m_tutorial;
        tutorial.m_tutorialClip = SilentClip(8);
        tutorial.m_tutorialTextAsset = chart;
        Step(2);
    }
};

TEST_F(GameTutorialTest, AFreshInstallationPlaysTheTutorialAndMissesCostNothing) {
    StartFresh(JsonHelper::ToJson(EvenChart(4)));
    EXPECT_EQ(game->mode, Mode::Tutorial);
    EXPECT_TRUE(game->IsInGame());
    EXPECT_EQ(hud->TouchType(), TouchToStartType::Tutorial);
    EXPECT_FALSE(UI::I().listSongLoader->IsShown());
    EXPECT_EQ(game->m_currentSong.key, "Tutorial");
    PressPrompt();
    EXPECT_TRUE(game->IsRunning());

    // Every beat missed: no health lost, no Miss text, the progress still advances, and the reward follows.
    catchRewards = false;
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->BeatInMatch() == 4; }));
    EXPECT_EQ(game->HealthInMatch(), 0);
    EXPECT_FALSE(game->IsDone());
    EXPECT_EQ(hud->MissTexts(), 0);
    EXPECT_FLOAT_EQ(hud->SliderValue(), 100.0f);
    PlayToResults("M");
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
    EXPECT_EQ(game->Stats().coins, 0);
    EXPECT_EQ(Profile::Tutorial(), 1);
    EXPECT_FALSE(InterstitialShown()) << "no interstitial after the tutorial";
    EXPECT_FALSE(Finish().m_buttonReplay->GetGameObject().ActiveInHierarchy());

    // Back in the menu, the next finish forces the interstitial.
    Tap(Finish().m_buttonHome);
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
    Load(Mode::Normal, EvenChart(2));
    PressPrompt();
    PlayToResults("P");
    EXPECT_TRUE(InterstitialShown());
}

// The menu used to be shown on the scene's first frame and fade out, shrinking, over the tutorial's start.
TEST_F(GameTutorialTest, TheMenuNeverShowsOverTheTutorialsFirstFrames) {
    BuildScene(/*tutorialPending=*/true);
    game->m_tutorial->m_tutorialClip = SilentClip(8);
    game->m_tutorial->m_tutorialTextAsset = JsonHelper::ToJson(EvenChart(4));
    ListSongLoader& songList = *UI::I().listSongLoader;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        const bool listDrawn = songList.m_content->GetGameObject().ActiveInHierarchy() &&
                               CanvasGroup::AlphaAt(songList.m_content->GetGameObject()) > 0;
        EXPECT_FALSE(listDrawn);
        EXPECT_FALSE(UI::I().gameHud->IsShown());
        Step();
    }
    EXPECT_EQ(game->mode, Mode::Tutorial);
    EXPECT_TRUE(game->IsInGame());
}

TEST_F(GameTutorialTest, ATutorialChartThatReadsEmptyLeavesTheMenusInCharge) {
    for (const char* chart : {R"({"m_Data":[]})", "not a chart"}) {
        SCOPED_TRACE(chart);
        LogCapture quiet;
        StartFresh(chart);
        EXPECT_FALSE(game->IsInGame());
        EXPECT_TRUE(UI::I().listSongLoader->IsShown());
        EXPECT_EQ(Profile::Tutorial(), 0) << "still pending for the next start";
        TearDown();
        SetUp();
    }
}

TEST_F(GameTutorialTest, ADoneTutorialNeverStartsAgain) {
    Start();
    EXPECT_FALSE(game->IsInGame());
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
}

}  // namespace
}  // namespace bf::test
