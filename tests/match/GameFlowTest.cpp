// The life of a match on the real scene: the per-mode reset, the wait for the first press, the reward phase
// and the finish, ending from the pause panel, replay, endless passes and the return to the menu.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Text.h"
#include "tests/match/GameFixture.h"

#include "menus/ModeUI.h"
#include "menus/RowUISong.h"
#include "menus/SelectMode.h"
#include "menus/SongScrollView.h"
#include "platform/ui/Text.h"

namespace bf::test {
namespace {

using GameFlowTest = GameFixture;

// Plays matches step by step on the fixture's scene and checks the game, the HUD, the profile and
// the results panel against each other. A typical test calls Start, then Load with a mode and a
// chart, then PressPrompt to let the music run, and PlayUntil aims by a letter pattern until a
// condition holds: P is a perfect hit, M a miss. Step counts stand for time, 60 steps to a second.
// Tables that need a fresh scene for each row end the round with TearDown and SetUp, which leaves
// one fixture set up for the framework's own TearDown.
TEST_F(GameFlowTest, EachModeTakesItsHealthAndSpeedsAndTheMusicWaitsForThePress) {
    struct Case {
        Mode mode;
        int health;
        float beatSpeed, lineSpeed;
    };
    // The remote defaults.
    for (const Case& c : {Case{Mode::Normal, 3, 6, 2}, Case{Mode::Medium, 2, 7, 3}, Case{Mode::Hard, 1, 8, 4},
                          Case{Mode::Endless, 3, 6.5f, 3}}) {
        SCOPED_TRACE(ModeName(c.mode));
        Start();
        Load(c.mode, EvenChart(4));
        EXPECT_TRUE(game->IsInGame());
        EXPECT_EQ(game->HealthInMatch(), c.health);
        EXPECT_EQ(hud->Health(), c.health);
        EXPECT_FLOAT_EQ(map->speed, c.beatSpeed);
        EXPECT_FLOAT_EQ(hud->SpeedMovingLine(), c.lineSpeed);
        EXPECT_EQ(hud->TouchType(), TouchToStartType::FromBegining);
        EXPECT_FALSE(UI::I().listSongLoader->IsShown());
        // A full second without a press: neither the match nor the song position may move on its
        // own.
        Step(60);
        EXPECT_FALSE(game->IsRunning());
        EXPECT_FALSE(SoundMusic::I().m_audioSource.IsPlaying());
        EXPECT_EQ(SongTime(), 0.0);
        PressPrompt();
        EXPECT_TRUE(game->IsRunning());
        EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPlaying());
        EXPECT_EQ(hud->TouchType(), TouchToStartType::None);
        TearDown();
        SetUp();
    }
}

// Three ways to have nothing to play: a clip without notes, notes without a clip, and a key the
// loader was never given. The rows share one scene, because a refused load leaves the song list
// open for the next try.
TEST_F(GameFlowTest, ALoadWithoutNotesOrClipStartsNothing) {
    Start();
    loader->Provide("empty", SilentClip(5), {});
    loader->Provide("silent", nullptr, EvenChart(3));
    for (const char* key : {"empty", "silent", "unknown"}) {
        SCOPED_TRACE(key);
        game->m_currentSong = Song{key, key, ""};
        game->StartLoadSong();
        Step(3);
        EXPECT_FALSE(game->IsInGame());
        EXPECT_TRUE(UI::I().listSongLoader->IsShown());
    }
}

// At a slow speed every note of a short chart is due before a whole fall from the top: the notes still make
// the map, start part-way down, and a perfect player takes each one and finishes the song.
TEST_F(GameFlowTest, NotesTooEarlyForAWholeFallStillPlay) {
    Start();
    RemoteConfig::I().remoteData.speedNormalMode = 0.5f;
    Load(Mode::Normal, EvenChart(3, 1.0f));
    ASSERT_EQ(map->ListBeatTime().size(), 3u);
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return game->IsDone(); }));
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
    EXPECT_EQ(game->Stats().perfect, 3);
}

// A catalogue chart longer than its audio: the notes the song never reaches are dropped at the load, so
// the song's last reachable note ends it; and a latency offset that pushes the last beats past the audio's
// end still brings them down after the music stops. Scoring is that of the notes played.
TEST_F(GameFlowTest, AChartRunningPastItsAudioStillEndsTheMatch) {
    const struct {
        const char* what;
        double audio;
        float latency;
        std::vector<float> chart;
        std::size_t beats;
    } cases[] = {
        {"notes past the end", 3.5, 0, {2.0f, 2.5f, 3.0f, 7.0f, 30.0f}, 3},
        {"beats pushed past the end by the offset", 3.2, 2.0f, {2.0f, 2.5f, 3.0f}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Profile::SetLatency(c.latency);
        loader->Provide("long", SilentClip(c.audio), Chart(c.chart));
        game->m_currentSong = Song{"long", "long", "Artist"};
        game->mode = Mode::Normal;
        game->StartLoadSong();
        Step(2);
        ResetAim();
        ASSERT_EQ(map->ListBeatTime().size(), c.beats);
        PressPrompt();
        PlayToResults("P");
        EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
        EXPECT_EQ(game->Stats().perfect, 3);
        EXPECT_EQ(game->PointInMatch(), 6);
        EXPECT_EQ(Profile::GetStarMode("long", Mode::Normal), 3);
        TearDown();
        SetUp();
    }
}

TEST_F(GameFlowTest, ARowsPlayButtonAndAModeCardPlayThatSongInThatMode) {
    catalogue.songs = {Song{"Warm Up", "warm", "A"}, Song{"Neon Rain", "neon", "Kestrel"}};
    Start();
    // Only the second song gets a clip and notes. If the tap picked the wrong row, the load would
    // find nothing and no match would start.
    loader->Provide("neon", SilentClip(5), EvenChart(3));
    // Rows count from zero, so 1 is "Neon Rain". The row is checked for null before its labels are
    // read.
    RowUISong* row = UI::I().listSongLoader->scrollView->RowFor(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_name->GetText(), "Neon Rain");
    EXPECT_EQ(row->m_author->GetText(), "Kestrel");
    Tap(row->m_btnPlay);
    // The mode panel needs some steps to come up after the tap, and its cards can be tapped only
    // once it is shown.
    Step(20);
    ASSERT_TRUE(UI::I().selectMode->IsShown());
    Tap(UI::I().selectMode->m_hardMode->m_btnPlay);
    Step(3);
    EXPECT_TRUE(game->IsInGame());
    EXPECT_EQ(game->m_currentSong.key, "neon");
    EXPECT_EQ(game->mode, Mode::Hard);
}

TEST_F(GameFlowTest, AFinishedSongPaysTheRewardPointsAndOpensTheResultsAfterASecond) {
    Start();
    Load(Mode::Normal, EvenChart(3));
    const int before = Profile::TotalPoint();
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return game->IsDone(); }));
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
    EXPECT_EQ(Profile::TotalPoint() - before, 40) << "every caught reward point is one coin";
    EXPECT_EQ(game->Stats().coins, 40);
    EXPECT_FALSE(game->IsReceiveReward());
    Step(55);
    EXPECT_FALSE(ResultsShown());
    Step(10);
    ASSERT_TRUE(ResultsShown());
    EXPECT_TRUE(Finish().m_doneContent->ActiveInHierarchy()) << "straight to the result panel";
    EXPECT_TRUE(InterstitialShown());
    // 1 + 2 + 3 = 6 points: a fifth for the player, the rest for the gift box; stars and completion saved.
    EXPECT_EQ(Finish().PointForPlayer(), 1);
    EXPECT_EQ(Finish().PointInGiftBox(), 5);
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Normal), 3);
    EXPECT_TRUE(Profile::GetCompletedMode("song", Mode::Normal));

    // Only home is offered for so few points; it returns to the menu without paying the match points.
    Tap(Finish().m_buttonHome);
    EXPECT_FALSE(ResultsShown());
    EXPECT_FALSE(game->IsInGame());
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
    EXPECT_EQ(Profile::TotalPoint() - before, 40);
    EXPECT_TRUE(SoundMusic::I().m_audioSource.Loop()) << "the song plays on in the menu";
}

TEST_F(GameFlowTest, EndingBeforeTheFirstPressOpensTheResultsWithNothing) {
    Start();
    Load(Mode::Normal, EvenChart(4));
    Tap(hud->m_pauseButton);
    Tap(hud->m_endButton);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Ended);
    EXPECT_TRUE(InterstitialShown());
    Step(8);
    ASSERT_TRUE(ResultsShown());
    EXPECT_TRUE(Finish().m_doneContent->ActiveInHierarchy());
    EXPECT_TRUE(Finish().m_buttonHome->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(Finish().m_buttonAdsForMorePoint->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(Finish().PointForPlayer(), 0);
    EXPECT_EQ(Finish().PointInGiftBox(), 0);
}

TEST_F(GameFlowTest, EndingDuringTheRewardPhaseStopsThePointsWhereTheyAre) {
    Start();
    Load(Mode::Normal, EvenChart(3));
    const int before = Profile::TotalPoint();
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return game->Stats().coins >= 5; }));
    Tap(hud->m_pauseButton);
    Tap(hud->m_endButton);
    const int paid = Profile::TotalPoint() - before;
    // The gun left under the column: any point still falling would be caught and paid.
    SetGunX(0);
    Step(400);
    EXPECT_FALSE(game->IsReceivePreReward());
    EXPECT_FALSE(game->IsReceiveReward());
    EXPECT_EQ(Profile::TotalPoint() - before, paid);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Ended);
    EXPECT_TRUE(InterstitialShown()) << "forced when the match ended";
    EXPECT_TRUE(ResultsShown());
}

TEST_F(GameFlowTest, AnEndPressedWhileTheResultsAreOnTheirWayChangesNothing) {
    struct Case {
        const char* name;
        Mode mode;
        const char* pattern;
        Game::Outcome outcome;
        int interstitials;
    };
    for (const Case& c : {Case{"lost", Mode::Hard, "M", Game::Outcome::Lost, 0},
                          Case{"finished", Mode::Normal, "P", Game::Outcome::Finished, 1}}) {
        SCOPED_TRACE(c.name);
        Start();
        Load(c.mode, EvenChart(3));
        PressPrompt();
        ASSERT_TRUE(PlayUntil(Pattern(c.pattern), [this] { return game->IsDone(); }));
        // The HUD is still up for a moment.
        Tap(hud->m_pauseButton);
        Tap(hud->m_endButton);
        Step(120);
        ASSERT_TRUE(ResultsShown());
        EXPECT_EQ(game->GetOutcome(), c.outcome);
        EXPECT_EQ(InterstitialShown(), c.interstitials == 1);
        EXPECT_EQ(Finish().IsRunTimer(), c.outcome == Game::Outcome::Lost) << "the revive is offered";
        TearDown();
        SetUp();
    }
}

TEST_F(GameFlowTest, ReplayStartsTheSameMapAgainFromZero) {
    Start();
    Load(Mode::Normal, EvenChart(8));
    std::vector<float> firstMap;
    for (const BeatTime& b : map->ListBeatTime()) firstMap.push_back(b.timeInit);
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("PPPM"), [this] { return game->BeatInMatch() == 4; }));
    EXPECT_GT(game->PointInMatch(), 0);
    Tap(hud->m_pauseButton);
    Tap(hud->m_endButton);
    ASSERT_TRUE(StepUntil([this] { return ResultsShown(); }));
    Tap(Finish().m_buttonReplay);
    EXPECT_TRUE(ResultsShown()) << "the replay waits half a second";
    Step(30);
    EXPECT_FALSE(ResultsShown());
    EXPECT_EQ(game->PointInMatch(), 0);
    EXPECT_EQ(game->Combo(), 0);
    EXPECT_EQ(game->StarInMatch(), 0);
    EXPECT_EQ(game->HealthInMatch(), 3);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::None);
    std::vector<float> secondMap;
    for (const BeatTime& b : map->ListBeatTime()) secondMap.push_back(b.timeInit);
    EXPECT_EQ(secondMap, firstMap);
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromBegining);
    ResetAim();
    PressPrompt();
    PlayToResults("P");
    EXPECT_EQ(game->Stats().perfect, 8);
}

TEST_F(GameFlowTest, EndlessStartsOverFasterKeepsThePointsAndStopsAwardingStars) {
    RemoteConfig::I().remoteData.healthBasedOnEndlessMode = 5;
    Start();
    // Six beats: star points 1, 3 and 3. The first pass earns one star and misses the rest.
    Load(Mode::Endless, EvenChart(6));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("PPMMMM"), [this] { return game->IsEndless(); }));
    EXPECT_EQ(game->StarInMatch(), 1);
    const int points = game->PointInMatch();
    const float speed = map->speed;
    EXPECT_TRUE(game->IsRunning()) << "the field clears only after a second";
    Step(61);
    EXPECT_FALSE(game->IsRunning());
    EXPECT_EQ(hud->SpeedUpBanners(), 1);
    EXPECT_TRUE(hud->IsEndlessUI());
    EXPECT_FLOAT_EQ(map->speed, speed + 0.7f);
    EXPECT_FLOAT_EQ(hud->SpeedMovingLine(), 3.1f);
    EXPECT_EQ(game->BeatInMatch(), 0);
    Step(120);
    ASSERT_TRUE(game->IsRunning());
    EXPECT_EQ(game->Stats().endlessPasses, 1);
    EXPECT_LT(SongTime(), 0.1);

    // The second pass: every hit counts on, no star comes any more; then one miss loses the last health.
    ASSERT_TRUE(PlayUntil(Pattern("PPPPPP"), [this] { return game->BeatInMatch() == 6; }));
    EXPECT_GT(game->PointInMatch(), points);
    EXPECT_EQ(game->StarInMatch(), 1);
    ASSERT_TRUE(game->IsEndless());
    const int score = game->PointInMatch();
    Step(61);
    Step(120);
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->IsDone(); }));
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Lost);
    EXPECT_EQ(Profile::GetBestEndlessScore("song", Mode::Endless), score);
}

TEST_F(GameFlowTest, AnEndlessRestartDueAfterTheMatchWasEndedStaysAway) {
    Start();
    Load(Mode::Endless, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return game->IsEndless(); }));
    // Ended from the pause panel before the new pass is built: the pending steps must not bring the music and
    // the beats back behind the results.
    Tap(hud->m_pauseButton);
    Tap(hud->m_endButton);
    Step(200);
    EXPECT_TRUE(ResultsShown());
    EXPECT_FALSE(game->IsRunning());
    EXPECT_FALSE(SoundMusic::I().m_audioSource.IsPlaying());
    EXPECT_EQ(game->Stats().endlessPasses, 0);
    EXPECT_EQ(hud->SpeedUpBanners(), 0);
}

// With nothing stored, the 1 point becomes the best score; with 5 stored, the lower result must
// not overwrite it.
TEST_F(GameFlowTest, ALostEndlessMatchKeepsTheBetterBestScore) {
    struct Case {
        int stored, expected;
    };
    // One perfect hit, then a miss: 1 point.
    for (const Case& c : {Case{0, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.stored);
        // With a single health, the miss after the one hit ends the match at once.
        RemoteConfig::I().remoteData.healthBasedOnEndlessMode = 1;
        Start();
        Profile::SetBestEndlessScore("song", Mode::Endless, c.stored);
        Load(Mode::Endless, EvenChart(3));
        PressPrompt();
        ASSERT_TRUE(PlayUntil(Pattern("PM"), [this] { return game->IsDone(); }));
        EXPECT_EQ(game->PointInMatch(), 1);
        EXPECT_EQ(Profile::GetBestEndlessScore("song", Mode::Endless), c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(GameFlowTest, LeavingTheResultsReportsTheMatchOnce) {
    Start();
    std::vector<Game::Outcome> left;
    Subscription report = Game::onMatchLeft.Subscribe([&](Game& g) { left.push_back(g.GetOutcome()); });
    Load(Mode::Normal, EvenChart(3));
    PressPrompt();
    PlayToResults("P");
    Tap(Finish().m_buttonHome);
    EXPECT_EQ(left, std::vector<Game::Outcome>{Game::Outcome::Finished});
    Step(10);
    EXPECT_EQ(left.size(), 1u);
    report.Reset();
}

}  // namespace
}  // namespace bf::test
