// Practice: a section looped from the pause panel at a rate, each loop from two seconds before A, judged as
// a match is, never lost, and leaving nothing behind in the profile.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "menus/RateUs.h"
#include "platform/core/Interruption.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "screens/MatchPause.h"
#include "screens/PracticePanel.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

// Every row of the real preference file, as text.
std::map<std::string, std::string> PrefsRows() {
    EXPECT_TRUE(Prefs::Flush());
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(Prefs::FilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << Prefs::FilePath();
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs", -1, &query, nullptr);
    while (query && sqlite3_step(query) == SQLITE_ROW) {
        rows[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

class GamePracticeTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Start();
        m_loops = Game::onPracticeLoop.Subscribe([this](Game&, const Game::PracticeLoop& loop) {
            loops.push_back(loop);
            loopEnds.push_back(loop.endedAt);
        });
    }
    void TearDown() override {
        m_loops.Reset();
        Interruption::Reset();
        GameFixture::TearDown();
    }

    PracticePanel& Panel() const { return *hud->m_practicePanel; }
    static bool Shown(const GameObject* object) { return object->ActiveInHierarchy(); }
    static bool Shown(const Component* component) { return component->GetGameObject().ActiveInHierarchy(); }
    // Plays by the pattern until `count` loops have ended.
    bool PlayLoops(const std::string& pattern, int count) {
        return PlayUntil(
            Pattern(pattern), [&] { return static_cast<int>(loops.size()) >= count; }, 6000);
    }

    std::vector<Game::PracticeLoop> loops;
    std::vector<double> loopEnds;

  private:
    Subscription m_loops;
};

// 20 beats, 2.0 to 11.5 s; the section 6-9 s holds the six at 6.0 .. 8.5.
constexpr double kFrom = 6.0, kTo = 9.0;
constexpr int kSectionBeats = 6;

TEST_F(GamePracticeTest, ThePausePanelTakesAMatchIntoPracticeAndEndLeavesForTheSongsWithNothingRecorded) {
    Load(Mode::Normal, EvenChart(20));
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return SongTime() >= 5.0; }));
    const int totalPoint = Profile::TotalPoint();
    const auto before = PrefsRows();
    int left = 0, adChances = 0;
    Subscription counted = Game::onMatchLeft.Subscribe([&left](Game&) { ++left; });
    Subscription chances = GunFinish::onShowAds.Subscribe([&adChances] { ++adChances; });
    const int rateCount = RateUs::I().m_count;

    Tap(hud->m_pauseButton);
    ASSERT_TRUE(Shown(hud->m_practiceButton));
    EXPECT_FALSE(Shown(hud->m_pauseNote));
    Tap(hud->m_practiceButton);
    ASSERT_TRUE(Panel().IsOpen());
    EXPECT_FALSE(hud->m_pause->IsOpen());
    EXPECT_TRUE(hud->IsPaused()) << "the match stays frozen behind the set-up";
    // Offered first: eight seconds around where the song stopped, at full speed.
    EXPECT_NEAR(Panel().From(), SongTime() - 4, 1e-6);
    EXPECT_NEAR(Panel().To(), SongTime() + 4, 1e-6);
    EXPECT_EQ(Panel().Percent(), 100);
    // The back key closes the set-up first, back to the pause panel.
    ScriptedInput::KeyPress(Key::Escape);
    Step(3);
    EXPECT_FALSE(Panel().IsOpen());
    ASSERT_TRUE(hud->m_pause->IsOpen());
    Tap(hud->m_practiceButton);
    Panel().SetSection(kFrom, kTo);
    for (int i = 0; i < 4; ++i) Tap(Panel().m_slowerButton);
    EXPECT_EQ(Panel().m_rateText->GetText(), "0.80x");
    Tap(Panel().m_startButton);

    ASSERT_TRUE(game->IsPractice());
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_EQ(game->Practice()->percent, 80);
    EXPECT_NEAR(SongTime(), kFrom - Game::kPracticeLeadIn, 0.05) << "the lead-in, two seconds before A";
    ASSERT_TRUE(Shown(hud->m_practiceBanner));
    EXPECT_NE(hud->m_practiceText->GetText().find("nothing is saved"), std::string::npos);

    ASSERT_TRUE(PlayLoops("P", 2));
    for (const Game::PracticeLoop& loop : loops) {
        EXPECT_EQ(loop.beats, kSectionBeats);
        EXPECT_EQ(loop.perfect, kSectionBeats) << "loop " << loop.loop;
    }

    // PRACTICE again offers the section being played and starts it over at the new rate, after loops and
    // within the first.
    for (const int percent : {75, 70}) {
        Tap(hud->m_pauseButton);
        EXPECT_TRUE(Shown(hud->m_pauseNote));
        Tap(hud->m_practiceButton);
        EXPECT_DOUBLE_EQ(Panel().From(), kFrom);
        EXPECT_DOUBLE_EQ(Panel().To(), kTo);
        EXPECT_EQ(Panel().Percent(), percent + 5);
        Tap(Panel().m_slowerButton);
        Tap(Panel().m_startButton);
        EXPECT_EQ(game->PracticeLoops(), 0);
        EXPECT_NEAR(SongTime(), kFrom - Game::kPracticeLeadIn, 0.05);
        const std::string banner = PracticePanel::FormatRate(percent) + "  LOOP 1";
        EXPECT_NE(hud->m_practiceText->GetText().find(banner), std::string::npos)
            << hud->m_practiceText->GetText();
    }

    Tap(hud->m_pauseButton);
    Tap(hud->m_endButton);
    Step(30);
    EXPECT_FALSE(game->IsInGame());
    EXPECT_FALSE(game->IsPractice());
    EXPECT_TRUE(UI::I().listSongLoader->IsShown()) << "straight back to the songs";
    EXPECT_FALSE(ResultsShown());
    EXPECT_FALSE(AdsService::IsShowing()) << "no interstitial after practice";
    EXPECT_FALSE(RateUs::I().IsShown());
    EXPECT_EQ(left, 0) << "no match was reported";
    EXPECT_EQ(adChances, 0) << "no step toward the next interstitial";
    EXPECT_EQ(RateUs::I().m_count, rateCount) << "no step toward the rating prompt";
    EXPECT_EQ(Profile::TotalPoint(), totalPoint);
    EXPECT_EQ(PrefsRows(), before) << "practice wrote to the profile";
}

// Each loop starts from A - 2 s and judges the section's beats once; at any rate the song clock moves at
// that rate, sample for sample, and the beats reach the gun on it.
TEST_F(GamePracticeTest, EveryLoopStartsBeforeAAndJudgesItsBeatsOnceInTimeWithTheRate) {
    for (const int percent : {100, 75, 50}) {
        SCOPED_TRACE(percent);
        loops.clear();
        loopEnds.clear();
        Load(Mode::Normal, EvenChart(20));
        PressPrompt();
        Step(10);
        ASSERT_TRUE(game->StartPractice({kFrom, kTo, percent}));
        const double start = SongTime();
        EXPECT_DOUBLE_EQ(start, kFrom - Game::kPracticeLeadIn);
        Step(60);
        EXPECT_NEAR(SongTime(), start + percent / 100.0, 1e-9) << "one second of play";

        std::vector<float> worst;
        Subscription hits = Game::onPracticeLoop.Subscribe([&worst](Game& g, const Game::PracticeLoop&) {
            float w = 0;
            for (const MatchHit& hit : g.Stats().hits) w = std::max(w, std::abs(hit.timing));
            worst.push_back(w);
        });
        ASSERT_TRUE(PlayLoops("PGM", 3));
        for (std::size_t i = 0; i < loops.size(); ++i) {
            EXPECT_EQ(loops[i].loop, static_cast<int>(i) + 1);
            EXPECT_EQ(loops[i].beats, kSectionBeats);
            EXPECT_EQ(loops[i].perfect + loops[i].great + loops[i].miss, kSectionBeats) << "each beat once";
            EXPECT_EQ(loops[i].miss, 2);
            EXPECT_GE(loopEnds[i], kTo) << "the loop runs to B";
            EXPECT_LT(loopEnds[i], kTo + 0.05);
            // Caught within the gun band's reach of their song time, however slow the fall.
            EXPECT_LT(worst[i], 0.05f);
        }
        Step();
        EXPECT_LT(SongTime(), kFrom - Game::kPracticeLeadIn + 0.05) << "back to the lead-in";
        EXPECT_EQ(game->GetOutcome(), Game::Outcome::None);
        game->LeavePractice();
        Step(5);
    }
}

// A section that ends with the song runs out of music at B; its last beat, missed just before, is still
// judged in that loop.
TEST_F(GamePracticeTest, ASectionEndingWithTheSongStillJudgesItsLastBeat) {
    loader->Provide("short", SilentClip(12), Chart({10, 10.5, 11, 11.9}));
    game->m_currentSong = Song{"short", "short", "Artist"};
    game->mode = Mode::Normal;
    game->StartLoadSong();
    Step(2);
    PressPrompt();
    ASSERT_TRUE(game->StartPractice({9, 12, 100}));
    ASSERT_TRUE(PlayLoops("M", 2));
    for (const Game::PracticeLoop& loop : loops) EXPECT_EQ(loop.miss, 4) << "loop " << loop.loop;
}

// Hard mode has one heart: misses take it, but the loop plays on, and the next loop starts full again.
TEST_F(GamePracticeTest, MissesNeverEndALoopAndEveryLoopStartsWithFullHearts) {
    Load(Mode::Hard, EvenChart(20));
    PressPrompt();
    ASSERT_TRUE(game->StartPractice({kFrom, kTo, 100}));
    ASSERT_TRUE(PlayUntil(Pattern("M"), [this] { return game->Stats().miss >= 2; }));
    EXPECT_EQ(game->HealthInMatch(), 0);
    EXPECT_EQ(hud->Health(), 0);
    EXPECT_EQ(game->State(), Game::MatchState::Running);
    ASSERT_TRUE(PlayLoops("M", 1));
    EXPECT_EQ(loops[0].miss, kSectionBeats);
    EXPECT_EQ(game->HealthInMatch(), 1);
    EXPECT_EQ(hud->Health(), 1);
    Step(60);
    EXPECT_FALSE(ResultsShown());
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::None);
}

// An interruption in a slowed loop resumes two seconds of song time earlier, on the loop's own clip.
TEST_F(GamePracticeTest, AnInterruptedLoopResumesTwoSongSecondsEarlier) {
    Load(Mode::Normal, EvenChart(20));
    PressPrompt();
    ASSERT_TRUE(game->StartPractice({kFrom, kTo, 50}));
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return SongTime() >= 7.2; }));
    const double stop = SongTime();
    const int judged = game->Stats().perfect;
    Interruption::Begin(Interruption::Cause::FocusLost);
    Interruption::End();
    Tap(hud->m_continueButton);
    PressPrompt();
    EXPECT_NEAR(SongTime(), stop - Game::kResumeRewind, 1.0 / AudioClip::kSampleRate);
    ASSERT_TRUE(PlayLoops("P", 1));
    EXPECT_EQ(loops[0].perfect, kSectionBeats) << "the replayed beats are not judged again";
    EXPECT_GT(judged, 0);
}

// A press on the bar takes the nearer end and drags it; the other end stays, and the section keeps its
// shortest and longest length.
TEST_F(GamePracticeTest, DraggingOnTheBarMovesTheNearerEndOnly) {
    Load(Mode::Normal, EvenChart(120));  // a 63.5 s song
    PressPrompt();
    Step(30);
    Tap(hud->m_pauseButton);
    Tap(hud->m_practiceButton);
    ASSERT_TRUE(Panel().IsOpen());
    const Rect bar = Panel().m_track->ScreenRect();
    const double length = game->SongLength();
    const auto at = [&](double seconds) {
        return Vec2{bar.x + static_cast<float>(seconds / length) * bar.w, bar.y + bar.h / 2};
    };
    const auto drag = [&](double from, double to) {
        ScriptedInput::Press(at(from));
        Step();
        for (int i = 1; i <= 5; ++i) {
            ScriptedInput::MoveTo(at(from + (to - from) * i / 5));
            Step();
        }
        ScriptedInput::Release();
        Step(2);
    };
    Panel().SetSection(20, 28);
    const double pixel = length / bar.w;  // a screen pixel of the bar in song seconds
    drag(29, 40);
    EXPECT_NEAR(Panel().From(), 20, 1e-9);
    EXPECT_NEAR(Panel().To(), 40, 2 * pixel) << "B followed the finger";
    drag(19, 10);
    EXPECT_NEAR(Panel().From(), 10, 2 * pixel) << "A followed the finger";
    EXPECT_NEAR(Panel().To(), 40, 2 * pixel);
    drag(11, 60);
    EXPECT_NEAR(Panel().To(), 40, 2 * pixel) << "B stays where it was";
    EXPECT_NEAR(Panel().From(), Panel().To() - Game::kPracticeMinLength, 1e-9) << "A stops short of B";
    drag(Panel().To() + 0.5, 63);
    EXPECT_NEAR(Panel().To(), 63, 2 * pixel);
    drag(Panel().From() - 0.5, 0);
    EXPECT_NEAR(Panel().To(), 63, 2 * pixel) << "B stays where it was";
    EXPECT_NEAR(Panel().From(), Panel().To() - Game::kPracticeMaxLength, 1e-9) << "A stops at the longest";
}

TEST_F(GamePracticeTest, ASectionIsFittedToTheSongAndTheRateToItsSteps) {
    Load(Mode::Normal, EvenChart(20));  // a 15.5 s song
    struct Case {
        Game::PracticeSection asked, fitted;
        const char* why;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{5, 13, 100}, {5, 13, 100}, "inside the song"},
        {{-3, 4, 90}, {0, 7, 90}, "moved inside the song, its length kept"},
        {{14, 20, 100}, {9.5, 15.5, 100}, "the same at the end"},
        {{5, 5.2, 100}, {5, 6, 100}, "the shortest section"},
        {{0, 100, 100}, {0, 15.5, 100}, "the whole song, no more"},
        {{8, 3, 100}, {8, 9, 100}, "ends the wrong way round"},
        {{nan, 4, 100}, {0, 1, 100}, "no start"},
        {{2, 6, 42}, {2, 6, 50}, "the slowest rate"},
        {{2, 6, 83}, {2, 6, 85}, "the nearest step up"},
        {{2, 6, 77}, {2, 6, 75}, "the nearest step down"},
        {{2, 6, 140}, {2, 6, 100}, "never faster than the song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Game::PracticeSection got = game->FitPractice(c.asked);
        EXPECT_DOUBLE_EQ(got.from, c.fitted.from);
        EXPECT_DOUBLE_EQ(got.to, c.fitted.to);
        EXPECT_EQ(got.percent, c.fitted.percent);
    }
    // Longer songs stop at the longest section.
    Load(Mode::Normal, EvenChart(120));
    const Game::PracticeSection got = game->FitPractice({10, 50, 100});
    EXPECT_DOUBLE_EQ(got.to - got.from, Game::kPracticeMaxLength);
}

TEST_F(GamePracticeTest, NoPracticeOnceTheMatchIsOverOrInTheTutorial) {
    Load(Mode::Normal, EvenChart(6));
    PressPrompt();
    PlayToResults("P");
    EXPECT_FALSE(game->StartPractice({2, 4, 100}));
    EXPECT_FALSE(game->IsPractice());

    TearDown();
    SetUp();
    TearDown();
    GameFixture::SetUp();
    BuildScene(/*tutorialPending=*/true);
    Step(5);
    ASSERT_TRUE(game->IsTutorialRun());
    EXPECT_FALSE(game->CanPractice());
}

}  // namespace
}  // namespace bf::test
