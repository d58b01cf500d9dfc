// The tutorial run on a fresh installation: it takes over from the menus, its misses take hearts but never
// end it, it coaches each kind of beat once, and its finish marks it done without an interstitial, failed or
// not. A failed run is retried from its results; the settings replay it from the menu.
#include <gtest/gtest.h>

#include "chart/NoteJson.h"
#include "match/Tutorial.h"
#include "menus/GameHud.h"
#include "menus/Setting.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class GameTutorialTest : public GameFixture {
  protected:
    // A fresh installation whose tutorial is a short chart over a short song.
    void StartFresh(const std::string& chart, float songSeconds = 8) {
        BuildScene(/*tutorialPending=*/true);
        Tutorial& tutorial = *game->m_tutorial;
        tutorial.m_tutorialClip = SilentClip(songSeconds);
        tutorial.m_tutorialTextAsset = chart;
        Step(2);
    }
};

TEST_F(GameTutorialTest, AFailedTutorialIsStillDoneAndCanBeRetriedFromItsResults) {
    StartFresh(JsonHelper::ToJson(EvenChart(4)));
    EXPECT_EQ(game->mode, Mode::Tutorial);
    EXPECT_TRUE(game->IsInGame());
    EXPECT_EQ(hud->TouchType(), TouchToStartType::Tutorial);
    EXPECT_FALSE(UI::I().listSongLoader->IsShown());
    EXPECT_EQ(game->m_currentSong.key, "Tutorial");
    EXPECT_EQ(hud->Health(), 3) << "the tutorial shows the hearts of a normal match";
    PressPrompt();
    EXPECT_TRUE(game->IsRunning());

    // Every beat missed: the hearts run out but the run plays on, with no Miss text, to its reward phase.
    catchRewards = false;
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->BeatInMatch() == 4; }));
    EXPECT_EQ(game->HealthInMatch(), 0);
    EXPECT_EQ(hud->Health(), 0);
    EXPECT_TRUE(game->TutorialFailed());
    EXPECT_FALSE(game->IsDone());
    EXPECT_EQ(hud->MissTexts(), 0);
    EXPECT_FLOAT_EQ(hud->SliderValue(), 100.0f);
    PlayToResults("M");
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
    EXPECT_EQ(game->Stats().coins, 0);
    EXPECT_EQ(Profile::Tutorial(), 1) << "failed, but done";
    EXPECT_FALSE(InterstitialShown()) << "no interstitial after the tutorial";
    EXPECT_EQ(Finish().m_modeText->GetText(), "TUTORIAL  \u00b7  FAILED");
    EXPECT_TRUE(Finish().m_buttonReplay->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(Finish().m_buttonReplay->GetGameObject().GetComponentInChildren<Text>()->GetText(), "RETRY");

    // The retry is the tutorial run again, with full hearts; clearing it counts once more and offers no
    // retry.
    Tap(Finish().m_buttonReplay);
    ASSERT_TRUE(StepUntil([this] { return hud->TouchType() == TouchToStartType::Tutorial; }, 120));
    EXPECT_EQ(game->mode, Mode::Tutorial);
    EXPECT_TRUE(game->IsTutorialRun());
    EXPECT_FALSE(game->TutorialFailed());
    EXPECT_EQ(hud->Health(), 3);
    PressPrompt();
    catchRewards = true;
    ResetAim();
    PlayToResults("P");
    EXPECT_EQ(Profile::Tutorial(), 2);
    EXPECT_FALSE(InterstitialShown());
    EXPECT_EQ(Finish().m_modeText->GetText(), "TUTORIAL  \u00b7  CLEARED");
    EXPECT_FALSE(Finish().m_buttonReplay->GetGameObject().ActiveInHierarchy());

    // Back in the menu, the next finish forces the interstitial and is no tutorial run.
    Tap(Finish().m_buttonHome);
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
    Load(Mode::Normal, EvenChart(2));
    EXPECT_FALSE(game->IsTutorialRun());
    PressPrompt();
    PlayToResults("P");
    EXPECT_TRUE(InterstitialShown());
    EXPECT_EQ(Profile::Tutorial(), 2);
}

// With every interstitial chance due, as on a fresh profile whose cadence starts full: the tutorial's
// results show no advertisement; a regular match's still do.
TEST_F(GameTutorialTest, NoAdvertisementCoversTheTutorialsResults) {
    StartFresh(JsonHelper::ToJson(EvenChart(3)));
    DisplayAds::I().m_NumberToShow = 1;
    PressPrompt();
    PlayToResults("P");
    Step(30);
    EXPECT_FALSE(AdsService::IsShowing());
    TearDown();
    SetUp();

    // A lost regular match keeps its chance at the decline of the revive.
    Start();
    DisplayAds::I().m_NumberToShow = 1;
    Load(Mode::Hard, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return ResultsShown(); }));
    EXPECT_FALSE(AdsService::IsShowing());
    ASSERT_TRUE(
        StepUntil([this] { return Finish().m_buttonNoThanks->GetGameObject().ActiveInHierarchy(); }, 300));
    Tap(Finish().m_buttonNoThanks);
    EXPECT_TRUE(InterstitialShown());
}

// The gear stays on the tutorial's start screen (sound and sensitivity are worth setting first), but what it
// opens holds no way out of the tutorial: no replay, no calibration; closing it is back at the prompt.
TEST_F(GameTutorialTest, TheSettingsOpenedBeforeTheTutorialLeadNowhereElse) {
    StartFresh(JsonHelper::ToJson(EvenChart(3)));
    Setting& setting = *UI::I().setting;
    Tap(hud->m_settingButton);
    ASSERT_TRUE(StepUntil([&] { return setting.IsShown(); }, 120));
    EXPECT_FALSE(setting.m_buttonReplayTutorial->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(setting.m_buttonCalibrate->GetGameObject().ActiveInHierarchy());
    Tap(setting.m_buttonClose);
    Step(30);
    EXPECT_FALSE(setting.IsShown());
    EXPECT_EQ(hud->TouchType(), TouchToStartType::Tutorial);
    EXPECT_FALSE(UI::I().listSongLoader->IsShown());
    PressPrompt();
    EXPECT_TRUE(game->IsRunning());
    EXPECT_TRUE(game->IsTutorialRun());
}

TEST_F(GameTutorialTest, EachKindOfBeatIsExplainedOnceAsItFirstComesDown) {
    // Thirteen beats: the colour changes fall on beats 1, 3, 5, 7 and 9; beat 2 is held.
    std::vector<float> times{2, 6, -10, 14};
    for (int i = 0; i < 9; ++i) times.push_back(15 + 0.5f * static_cast<float>(i));
    StartFresh(JsonHelper::ToJson(Chart(times)), 24);
    PressPrompt();

    std::vector<std::string> shown;
    std::vector<float> seconds;
    ASSERT_TRUE(PlayUntil(Pattern("P"), [&] {
        const std::string& line = hud->CoachingLine();
        if (!line.empty() && (shown.empty() || shown.back() != line)) {
            shown.push_back(line);
            seconds.push_back(0);
        }
        if (!line.empty()) seconds.back() += Time::DeltaTime();
        return ResultsShown();
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"Move under the beat",
                                               "Catch the ringed beat: it changes the colours",
                                               "Stay under the held beat until its trail ends"}));
    // Each stays a few seconds and then goes, however long the run lasts.
    for (float s : seconds) EXPECT_NEAR(s, Game::kCoachingSeconds, 0.1f);
    EXPECT_EQ(hud->CoachingLine(), "");
    EXPECT_FALSE(hud->m_coaching->ActiveSelf());
}

TEST_F(GameTutorialTest, AMatchThatIsNoTutorialCoachesNothing) {
    Start();
    Load(Mode::Normal, Chart({2, 6, -10, 14}));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [&] {
        EXPECT_EQ(hud->CoachingLine(), "");
        return ResultsShown();
    }));
}

TEST_F(GameTutorialTest, TheSettingsReplayTheTutorialOnlyOutsideAMatch) {
    Start();
    {
        // An unreadable tutorial chart leaves the song list in charge.
        LogCapture log;
        const std::string chart = game->m_tutorial->m_tutorialTextAsset;
        game->m_tutorial->m_tutorialTextAsset = "not a chart";
        EXPECT_FALSE(game->ReplayTutorial());
        EXPECT_FALSE(game->IsInGame());
        EXPECT_TRUE(UI::I().listSongLoader->IsShown());
        ASSERT_FALSE(log.Errors().empty());
        EXPECT_EQ(log.Errors().back(), "Tutorial unavailable: its song or chart is missing");
        game->m_tutorial->m_tutorialTextAsset = chart;
    }
    Setting& setting = *UI::I().setting;
    Tap(UI::I().gameHud->m_settingButton);
    Tap(setting.m_buttonReplayTutorial);
    ASSERT_TRUE(StepUntil([this] { return game->IsInGame(); }, 120));
    EXPECT_FALSE(setting.IsShown());
    EXPECT_EQ(game->mode, Mode::Tutorial);
    EXPECT_EQ(game->m_currentSong.key, "Tutorial");
    EXPECT_EQ(hud->TouchType(), TouchToStartType::Tutorial);
    EXPECT_TRUE(game->IsTutorialRun());
    EXPECT_FALSE(UI::I().listSongLoader->IsShown());

    // From the match's own settings the row is not offered, and asking anyway changes nothing.
    Tap(hud->m_settingButton);
    EXPECT_FALSE(setting.m_buttonReplayTutorial->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(game->ReplayTutorial());
    Tap(setting.m_buttonClose);

    PressPrompt();
    PlayToResults("P");
    EXPECT_EQ(Profile::Tutorial(), 2);
    EXPECT_FALSE(InterstitialShown());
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
