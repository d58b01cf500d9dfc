// Hits, holds, misses, stars, health, game over and the revive, played on the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class GameScoringTest : public GameFixture {
  protected:
    // From now on, the match points after every hit, in order.
    void RecordPoints() {
        m_points.clear();
        m_record =
            GunBeat::onBeatEnter.Subscribe([this](GunBeat&) { m_points.push_back(game->PointInMatch()); });
    }
    // A fresh engine and scene for the next case of a table.
    void NextCase() {
        m_record.Reset();
        TearDown();
        SetUp();
    }
    void TearDown() override {
        m_record.Reset();
        GameFixture::TearDown();
    }

    std::vector<int> m_points;
    Subscription m_record;
};

TEST_F(GameScoringTest, PerfectHitsCountTheComboAndAGreatOrAMissResetsIt) {
    struct Case {
        const char* pattern;
        std::vector<int> points;  // after every hit
        int perfect, great, miss, maxCombo;
    };
    const std::vector<Case> cases = {
        // 1 + 2 + 3 + 4, then a great scores 1 and breaks the combo, so the next perfect scores 1 again.
        {"PPPPGP", {1, 3, 6, 10, 11, 12}, 5, 1, 0, 4},
        // A miss scores nothing and breaks the combo as well: the perfect after it counts 1 again.
        {"PPMPPP", {1, 3, 4, 6, 9}, 5, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        if (&c != &cases.front()) NextCase();
        Start();
        Load(Mode::Normal, EvenChart(6));
        RecordPoints();
        PressPrompt();
        PlayToResults(c.pattern);
        EXPECT_EQ(m_points, c.points);
        EXPECT_EQ(game->Stats().perfect, c.perfect);
        EXPECT_EQ(game->Stats().great, c.great);
        EXPECT_EQ(game->Stats().miss, c.miss);
        EXPECT_EQ(game->Stats().maxCombo, c.maxCombo);
        EXPECT_EQ(Finish().PointForPlayer() + Finish().PointInGiftBox(), c.points.back());
    }
}

TEST_F(GameScoringTest, HeldBeatsScoreByTheDistanceWhenTheHoldCompletes) {
    struct Case {
        const char* name;
        Aim aim;
        int heldPoints;
    };
    const auto off = [](const BeatTime& b, float d) { return b.posX + (b.posX > 0 ? -d : d); };
    const std::vector<Case> cases = {
        {"perfect", Pattern("P"), 1},
        {"great", Pattern("G"), 3},
        // Caught dead centre, then drifted 0.4 away: still held (within 0.5), but great when it completes.
        {"drifted", [off](int, const BeatTime& b, bool holding) { return holding ? off(b, 0.4f) : b.posX; },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // A held beat (a long note followed by another beat) and the beat after it.
        Load(Mode::Normal, Chart({-2.0f, 3.0f}));
        ASSERT_GT(map->ListBeatTime().front().beat.length, 0);
        RecordPoints();
        PressPrompt();
        ASSERT_TRUE(PlayUntil(c.aim, [this] { return !m_points.empty(); }));
        EXPECT_EQ(m_points.front(), c.heldPoints);
        EXPECT_EQ(game->BeatInMatch(), 1) << "counted once, when the hold began";
        NextCase();
    }
}

TEST_F(GameScoringTest, StarsComeAtTheStarBeatsOrAtTheFirstHitAfterAMissedOne) {
    struct Case {
        std::vector<int> missed;
        std::vector<int> starAt;
    };
    // With 30 beats the star points are beats 9, 19 and 27.
    const std::vector<Case> cases = {{{}, {9, 19, 27}}, {{9}, {10, 19, 27}}, {{27, 28}, {9, 19, 29}}};
    for (const Case& c : cases) {
        std::string pattern(30, 'P');
        for (int i : c.missed) pattern[static_cast<std::size_t>(i)] = 'M';
        SCOPED_TRACE(pattern);
        Start();
        Load(Mode::Normal, EvenChart(30, 2.0f, 0.4f));
        std::vector<int> starAt;
        Subscription stars = GunBeat::onBeatEnter.Subscribe([&](GunBeat& beat) {
            if (static_cast<int>(starAt.size()) < game->StarInMatch()) starAt.push_back(beat.IndexInMap());
        });
        PressPrompt();
        PlayToResults(pattern);
        EXPECT_EQ(starAt, c.starAt);
        EXPECT_EQ(hud->Stars(), 3);
        stars.Reset();
        NextCase();
    }
}

TEST_F(GameScoringTest, HardModeIsLostAtTheFirstMissAndOffersTheRevive) {
    Start();
    Load(Mode::Hard, EvenChart(4));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->IsDone(); }));
    EXPECT_EQ(game->HealthInMatch(), 0);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Lost);
    EXPECT_FALSE(game->IsRunning());
    EXPECT_TRUE(SoundMusic::I().Pause());
    EXPECT_EQ(hud->MissTexts(), 1);
    const auto calls = Vibration::Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, Vibration::Kind::Default);
    // The results and the revive countdown come 1.5 s later.
    Step(85);
    EXPECT_FALSE(ResultsShown());
    Step(10);
    EXPECT_TRUE(ResultsShown());
    EXPECT_TRUE(Finish().IsRunTimer());
    EXPECT_FALSE(hud->Content()->ActiveInHierarchy());
}

TEST_F(GameScoringTest, AReviveRestoresTheModesWholeHealth) {
    Start();
    Load(Mode::Normal, EvenChart(6));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return ResultsShown(); }));
    EXPECT_EQ(game->Stats().miss, 3) << "three hearts in the normal mode";
    Tap(Finish().m_buttonContinue);
    ASSERT_TRUE(StepUntil([this] { return !ResultsShown(); }, 400));
    EXPECT_EQ(game->HealthInMatch(), 3);
    EXPECT_EQ(hud->Health(), 3);
}

TEST_F(GameScoringTest, AModeThatStartsWithoutHealthIsNeverLostByMisses) {
    Start();
    RemoteConfig::I().remoteData.healthBasedOnNormalMode = 0;
    Load(Mode::Normal, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->IsDone(); }));
    EXPECT_EQ(game->Stats().miss, 3);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
}

TEST_F(GameScoringTest, AfterAReviveMissesCostNothingForThreeSeconds) {
    Start();
    // The first beat loses the match; the next two fall inside the immortal time (the second more than a
    // second after the revive), the last ones after it.
    Load(Mode::Hard, Chart({2.0f, 2.5f, 4.2f, 7.0f, 8.0f}));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return ResultsShown(); }));
    const float stoppedAt = game->CurrentTime();
    EXPECT_GT(stoppedAt, 2.0f);

    Tap(Finish().m_buttonContinue);  // the rewarded video, watched to the end
    ASSERT_TRUE(StepUntil([this] { return !ResultsShown(); }, 400));
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromTime);
    EXPECT_EQ(game->HealthInMatch(), 1);
    PressPrompt();
    EXPECT_TRUE(game->IsRunning());
    EXPECT_TRUE(game->IsImmortal());
    EXPECT_TRUE(game->Gun()->EnableSpeedUp());
    EXPECT_NEAR(SongTime(), stoppedAt, 0.1);

    const int missTexts = hud->MissTexts();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->BeatInMatch() == 3; }));
    EXPECT_EQ(game->HealthInMatch(), 1);
    EXPECT_EQ(game->Combo(), 0);
    EXPECT_EQ(hud->MissTexts(), missTexts) << "no Miss text while immortal";
    EXPECT_FLOAT_EQ(hud->SliderValue(), 60.0f) << "the progress still advances";

    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->IsDone(); }));
    EXPECT_FALSE(game->IsImmortal());
    EXPECT_EQ(game->BeatInMatch(), 4);
    EXPECT_EQ(game->HealthInMatch(), 0);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Lost);
}

TEST_F(GameScoringTest, AVideoThatEndsAfterThePlayerLeftRevivesNothing) {
    Start();
    Load(Mode::Hard, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return ResultsShown(); }));
    Tap(Finish().m_buttonContinue);
    // Declined while the video still runs, then home (no points: home is the only way out). The video covers
    // the screen, so the steps behind those buttons are taken directly.
    ASSERT_TRUE(AdsService::IsShowing());
    Finish().NoThanksButton();
    Finish().HomeButton();
    Step(static_cast<int>(AdsService::kRewardedSeconds * 60) + 10);
    ASSERT_FALSE(AdsService::IsShowing());
    EXPECT_FALSE(game->IsInGame());
    EXPECT_FALSE(hud->Content()->ActiveInHierarchy());
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
}

TEST_F(GameScoringTest, AVideoThatEndsWhileAReplayIsOnItsWayRevivesNothing) {
    Start();
    Load(Mode::Hard, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return ResultsShown(); }));
    int revived = 0;
    Subscription revive = Game::onRemoveAllMissedBeat.Subscribe([&revived] { ++revived; });
    Tap(Finish().m_buttonContinue);
    ASSERT_TRUE(AdsService::IsShowing());
    // Declined, then replay just before the video ends: the match is stopped but no longer the lost one when
    // the video's success arrives (the video covers the screen, so the buttons' steps are taken directly).
    Finish().NoThanksButton();
    Step(static_cast<int>(AdsService::kRewardedSeconds * 60) - 12);
    Finish().ReplayButton();
    ASSERT_TRUE(StepUntil([] { return !AdsService::IsShowing(); }, 60));
    EXPECT_EQ(revived, 0);
    ASSERT_TRUE(StepUntil([this] { return hud->TouchType() == TouchToStartType::FromBegining; }, 60));
    EXPECT_EQ(game->HealthInMatch(), 1) << "a fresh match, not a revived one";
    EXPECT_EQ(revived, 0);
}

TEST_F(GameScoringTest, AFailedReviveVideoLeavesTheResultsInCharge) {
    Start();
    AdsService::SetMode(AdsMode::NotReady);
    Load(Mode::Hard, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return ResultsShown(); }));
    LogCapture log;
    Tap(Finish().m_buttonContinue);
    EXPECT_TRUE(ResultsShown());
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Lost);
    const auto errors = log.Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Ads Fail"), errors.end());
    // The countdown still runs out into the result panel.
    ASSERT_TRUE(StepUntil([this] { return Finish().m_doneContent->ActiveInHierarchy(); }, 400));
}

TEST_F(GameScoringTest, TheLastBeatMissedWithoutLosingStillEndsTheSong) {
    Start();
    Load(Mode::Normal, EvenChart(3));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("PPM"), [this] { return game->IsReceivePreReward() || game->IsDone(); }));
    EXPECT_TRUE(game->IsReceivePreReward());
    EXPECT_FLOAT_EQ(hud->SpeedMovingLine(), 4.0f);
    PlayToResults("PPM");
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
    EXPECT_EQ(game->HealthInMatch(), 2);
    EXPECT_EQ(game->Stats().coins, 40);
}

}  // namespace
}  // namespace bf::test
