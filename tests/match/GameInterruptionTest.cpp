// A match that loses the player's attention: it freezes behind the pause panel, and resuming counts down
// and replays the last two seconds with the beats already judged kept as they were.
#include <gtest/gtest.h>

#include <string>

#include "chart/NoteJson.h"
#include "match/Tutorial.h"
#include "platform/core/Interruption.h"
#include "platform/ui/Text.h"
#include "screens/MatchPause.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

// The tests begin and end interruptions themselves and steer the match through the buttons a
// player would use, checking the song clock on the way.
class GameInterruptionTest : public GameFixture {
  protected:
    void TearDown() override {
        // The interruption state is static and outlives the fixture, so a test that stops while
        // interrupted would pass it on to the next one.
        Interruption::Reset();
        GameFixture::TearDown();
    }

    bool PanelShown() const { return hud->m_pause->m_panel->ActiveInHierarchy(); }

    // Back from the interruption: the panel's continue, the prompt, and the countdown to its end.
    void Resume() {
        // Returns with the countdown just started and the song already rewound, so a caller can
        // check the position before FinishCountdown lets the music move.
        Interruption::End();
        Tap(hud->m_continueButton);
        PressPrompt();
    }
    void FinishCountdown() {
        // The countdown takes three seconds, 180 steps, so 200 leaves a little room. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(StepUntil([this] { return !hud->IsCountingDown(); }, 200));
    }
};

TEST_F(GameInterruptionTest, PlayStopsAtOnceAndResumesTwoSecondsEarlierAfterTheCountdown) {
    Start();
    Load(Mode::Normal, EvenChart(6));  // beats at 2.0 .. 4.5
    PressPrompt();
    // 3.3 s lies between the beats at 3.0 and 3.5, so exactly three have been judged: 2.0, 2.5 and
    // 3.0.
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return SongTime() >= 3.3; }));
    const int judged = game->Stats().perfect;
    ASSERT_EQ(judged, 3);
    const double stop = SongTime();

    Interruption::Begin(Interruption::Cause::FocusLost);
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPaused());
    EXPECT_EQ(game->Stats().interruptions, 1);
    Step(60);
    // Compared without a tolerance, as a frozen clock must not move by even one sample.
    EXPECT_EQ(SongTime(), stop) << "nothing moves while the window is away";

    Resume();
    ASSERT_TRUE(hud->IsCountingDown());
    // About 3.3 - 2 = 1.3 s, which is before the first beat, so all three judged beats pass the
    // gun again.
    EXPECT_NEAR(SongTime(), stop - Game::kResumeRewind, 1e-9);
    EXPECT_TRUE(hud->m_countdownText->GetGameObject().ActiveInHierarchy());
    // 2.5 of the three seconds. The time scale is zero meanwhile, so the countdown has to run on
    // real time or it would never end.
    Step(150);
    EXPECT_TRUE(hud->IsCountingDown()) << "three seconds of real time";
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_NEAR(SongTime(), stop - Game::kResumeRewind, 1e-9);
    FinishCountdown();
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPlaying());
    EXPECT_FALSE(hud->m_countdownText->GetGameObject().ActiveInHierarchy());

    PlayToResults("P");
    // Three from before the stop and three after it; judging the replayed ones again would give
    // nine.
    EXPECT_EQ(game->Stats().perfect, 6) << "each beat judged once";
    EXPECT_EQ(game->Stats().miss, 0);
    EXPECT_EQ(game->GetOutcome(), Game::Outcome::Finished);
}

// The replayed seconds neither judge a beat again nor miss one the player never had a chance at: a match
// interrupted (once, or again mid-countdown) ends exactly as one that was not.
TEST_F(GameInterruptionTest, AnInterruptedMatchScoresWhatAnUninterruptedOneDoes) {
    // The defaulted comparison covers all six fields. The number of interruptions is returned
    // beside it, since that is meant to differ between the runs.
    struct Result {
        int points, health, perfect, great, miss, maxCombo;
        bool operator==(const Result&) const = default;
    };
    enum class Interrupt { Never, Once, AgainInCountdown };
    // Plays one whole match and hands back its score. It uses EXPECT throughout because ASSERT
    // cannot be used in a function that returns a value.
    const auto play = [this](const std::string& pattern, Interrupt interrupt) {
        Start();
        Load(Mode::Normal, EvenChart(8));
        PressPrompt();
        double resumedAt = -1;
        if (interrupt != Interrupt::Never) {
            // Just past the beat at 3.5 s; the rewind goes back to about 1.6 s, before the first
            // beat, so everything played so far comes round again.
            EXPECT_TRUE(PlayUntil(Pattern(pattern), [this] { return SongTime() >= 3.6; }));
            const double stop = SongTime();
            Interruption::Begin(Interruption::Cause::Minimised);
            Resume();
            if (interrupt == Interrupt::AgainInCountdown) {
                // One second into the countdown, so the second interruption finds the song rewound
                // but not yet moving.
                Step(60);
                Interruption::Begin(Interruption::Cause::AudioOutput);
                EXPECT_FALSE(hud->IsCountingDown());
                EXPECT_TRUE(PanelShown());
                // The position must stay at about 1.6 s; a second rewind from there would ask for
                // a time before the song begins.
                Resume();
            }
            // Read before the countdown ends, as the song moves on from then.
            resumedAt = SongTime();
            EXPECT_NEAR(resumedAt, stop - Game::kResumeRewind, 1e-9) << "rewound once, from the first stop";
            FinishCountdown();
        }
        PlayToResults(pattern);
        const Game::MatchStats& s = game->Stats();
        const Result result{
            game->PointInMatch(), game->HealthInMatch(), s.perfect, s.great, s.miss, s.maxCombo};
        const int interruptions = s.interruptions;
        // The scores are taken out before this. Setting up again gives the next play a fresh game
        // and leaves one for the framework's own TearDown at the end.
        TearDown();
        SetUp();
        return std::pair{result, interruptions};
    };
    // The mixed pattern brings in greats and misses, so health and the longest combo are also put
    // to the test; with perfect hits alone, a replayed miss could not show.
    for (const std::string pattern : {"P", "PGM"}) {
        SCOPED_TRACE(pattern);
        const auto plain = play(pattern, Interrupt::Never);
        EXPECT_EQ(plain.second, 0);
        for (const auto& [interrupt, count] :
             {std::pair{Interrupt::Once, 1}, {Interrupt::AgainInCountdown, 2}}) {
            const auto interrupted = play(pattern, interrupt);
            // The message leaves out health, greats and the longest combo, so a failure with equal
            // figures in it lies in one of those.
            EXPECT_TRUE(interrupted.first == plain.first)
                << "points " << interrupted.first.points << " vs " << plain.first.points << ", perfect "
                << interrupted.first.perfect << " vs " << plain.first.perfect << ", miss "
                << interrupted.first.miss << " vs " << plain.first.miss;
            // An interruption during the countdown counts as well, although no music was playing.
            EXPECT_EQ(interrupted.second, count);
        }
    }
}

TEST_F(GameInterruptionTest, NothingOutOfPlayIsPausedOrCounted) {
    Start();
    Load(Mode::Normal, EvenChart(4));
    // The prompt has not been pressed yet, so there is no play to stop.
    Interruption::Begin(Interruption::Cause::FocusLost);
    EXPECT_FALSE(hud->IsPaused()) << "before the first press the match waits anyway";
    EXPECT_FALSE(PanelShown());
    Interruption::End();
    PressPrompt();
    Step(20);
    Tap(hud->m_pauseButton);
    const double stop = SongTime();
    // Comes on top of the player's own pause; it must neither count nor turn the resume below into
    // one with a rewind and countdown.
    Interruption::Begin(Interruption::Cause::Hidden);
    EXPECT_EQ(game->Stats().interruptions, 0) << "already paused by the player";
    Interruption::End();
    Tap(hud->m_continueButton);
    PressPrompt();
    EXPECT_FALSE(hud->IsCountingDown()) << "a pause of the player's own resumes at once";
    EXPECT_GE(SongTime(), stop) << "and from where it stopped";
}

// The tutorial stops for an interruption as a match does and resumes the same way; as it cannot be left
// before its finish, its panel offers only to continue, and the next match's panel has its end again.
TEST_F(GameInterruptionTest, TheTutorialStopsAndResumesLikeAMatchButOnlyContinues) {
    BuildScene(/*tutorialPending=*/true);
    // Clip and chart are replaced before the steps that bring the tutorial up. The beats are those
    // of the first test, so stopping at 3.3 s again leaves three judged and rewinds to before the
    // first.
    game->m_tutorial->m_tutorialClip = SilentClip(8);
    game->m_tutorial->m_tutorialTextAsset = JsonHelper::ToJson(EvenChart(6));
    Step(2);
    ASSERT_EQ(game->mode, Mode::Tutorial);
    PressPrompt();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return SongTime() >= 3.3; }));
    const double stop = SongTime();

    Interruption::Begin(Interruption::Cause::FocusLost);
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPaused()) << "no music for nobody";
    EXPECT_TRUE(hud->m_continueButton->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(hud->m_endButton->GetGameObject().ActiveInHierarchy());
    // The practice button may be null, so it is tested before its object is asked for.
    EXPECT_FALSE(hud->m_practiceButton && hud->m_practiceButton->GetGameObject().ActiveInHierarchy());
    Step(60);
    EXPECT_EQ(SongTime(), stop);

    Resume();
    ASSERT_TRUE(hud->IsCountingDown());
    EXPECT_NEAR(SongTime(), stop - Game::kResumeRewind, 1e-9);
    FinishCountdown();
    PlayToResults("P");
    EXPECT_EQ(game->Stats().perfect, 6) << "each beat judged once";
    EXPECT_EQ(game->Stats().miss, 0);
    EXPECT_EQ(game->Stats().interruptions, 1);
    EXPECT_EQ(Profile::Tutorial(), 1);

    // Claimed, back in the menu.
    Button* claim = results->m_buttonGetNowLarge;
    ASSERT_TRUE(StepUntil([claim] { return claim->GetGameObject().ActiveInHierarchy(); }, 600));
    Tap(claim);
    ASSERT_TRUE(StepUntil([] { return UI::I().listSongLoader->IsShown(); }, 600));
    // An ordinary match on the same HUD, to show that the end button hidden for the tutorial comes
    // back.
    Load(Mode::Normal, EvenChart(4));
    PressPrompt();
    Step(20);
    Tap(hud->m_pauseButton);
    EXPECT_TRUE(hud->m_endButton->GetGameObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace bf::test
