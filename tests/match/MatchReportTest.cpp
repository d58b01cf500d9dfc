// What the results teach: the five bins of hit timing and aim (edges belong to the middle), accuracy, the
// latency change the hits suggest, and the results screen showing them on the real scene, with the
// suggestion applied in one tap and "new best" only when the match beat the stored record.
#include <gtest/gtest.h>

#include <vector>

#include "match/MatchReport.h"
#include "platform/ui/Text.h"
#include "screens/Histogram.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

std::vector<MatchHit> Timed(const std::vector<float>& timings, bool waited = false) {
    std::vector<MatchHit> hits;
    for (float t : timings) hits.push_back({t, 0, waited});
    return hits;
}

TEST(MatchReport, BinsAccuracyAndSuggestion) {
    EXPECT_EQ(
        MatchReport::TimingBins(Timed({-0.1f, -0.045f, -0.03f, -0.015f, 0, 0.015f, 0.03f, 0.045f, 0.2f})),
        (MatchReport::Bins{1, 2, 3, 2, 1}));
    std::vector<MatchHit> aimed;
    for (float x : {-0.5f, -0.35f, -0.2f, -0.1f, 0.0f, 0.1f, 0.2f, 0.35f, 0.45f})
        aimed.push_back({0, x, true});
    EXPECT_EQ(MatchReport::PositionBins(aimed), (MatchReport::Bins{1, 2, 3, 2, 1}));

    EXPECT_FLOAT_EQ(MatchReport::Accuracy(6, 0, 0), 100);
    EXPECT_FLOAT_EQ(MatchReport::Accuracy(2, 2, 2), 50);
    EXPECT_FLOAT_EQ(MatchReport::Accuracy(1, 1, 1), 50);
    EXPECT_FLOAT_EQ(MatchReport::Accuracy(2, 0, 1), 66.7f);
    EXPECT_FLOAT_EQ(MatchReport::Accuracy(0, 0, 0), 0);

    struct Case {
        const char* what;
        std::vector<MatchHit> hits;
        std::optional<float> shift;
    };
    std::vector<MatchHit> mixed = Timed({0.03f, 0.03f, 0.04f, 0.03f, 0.02f});
    for (const MatchHit& h : Timed({-0.033f, -0.033f, -0.033f, -0.033f, -0.033f, -0.033f}, true))
        mixed.push_back(h);
    for (const Case& c : {Case{"late catches", Timed({0.03f, 0.02f, 0.04f, 0.03f, 0.05f}), 0.03f},
                          Case{"early catches", Timed({-0.02f, -0.03f, -0.02f, -0.025f, -0.02f}), -0.02f},
                          Case{"within 15 ms", Timed({0.01f, 0.015f, 0.012f, 0.01f, 0.014f}), std::nullopt},
                          Case{"four are too few", Timed({0.03f, 0.03f, 0.03f, 0.03f}), std::nullopt},
                          Case{"a gun that waited teaches nothing", mixed, 0.03f}}) {
        SCOPED_TRACE(c.what);
        const auto shift = MatchReport::SuggestedShift(c.hits);
        ASSERT_EQ(shift.has_value(), c.shift.has_value());
        if (shift) {
            EXPECT_NEAR(*shift, *c.shift, 1e-5f);
        }
    }
}

using ResultsDetailsTest = GameFixture;

TEST_F(ResultsDetailsTest, TheResultsShowTheMatchAndApplyTheSuggestedTimingInOneTap) {
    Start();
    // The fourth beat is held: one hit, counted where its hold begins.
    Load(Mode::Normal, Chart({2.0f, 2.5f, 3.0f, -3.5f, 4.5f, 5.0f}));
    PressPrompt();
    PlayToResults("PG");
    Step(30);
    GunFinish& finish = Finish();
    EXPECT_EQ(finish.m_modeText->GetText(), "NORMAL  \u00b7  CLEARED");
    EXPECT_EQ(finish.m_countsText->GetText(), "Perfect 3     Great 3     Miss 0");
    EXPECT_EQ(finish.m_accuracyText->GetText(), "Accuracy 75.0%     Max combo 1");
    EXPECT_TRUE(finish.m_newBest->ActiveSelf()) << "the first stars of this song and mode";
    // Perfects dead centre, greats 0.42 either side: the aim's middle and outer bins, the middle tallest.
    ASSERT_EQ(game->Stats().hits.size(), 6u) << "one per beat";
    const Histogram& aim = *finish.m_positionHistogram;
    EXPECT_FLOAT_EQ(aim.BarHeight(2), aim.m_fullHeight);
    EXPECT_LT(aim.BarHeight(1), aim.m_fullHeight * 0.1f);
    EXPECT_GT(aim.BarHeight(0) + aim.BarHeight(4), aim.m_fullHeight * 0.5f);
    EXPECT_FALSE(finish.m_buttonTiming->GetGameObject().ActiveSelf()) << "a waiting gun suggests nothing";

    // Hits the player reached 30 ms late: one tap moves the latency by that much.
    Profile::SetLatency(0.01f);
    finish.OfferTiming(Timed({0.03f, 0.03f, 0.025f, 0.035f, 0.03f}));
    ASSERT_TRUE(finish.m_buttonTiming->GetGameObject().ActiveSelf());
    EXPECT_EQ(finish.m_timingButtonText->GetText(), "You caught beats 30 ms late: tap to adjust timing");
    Tap(finish.m_buttonTiming);
    EXPECT_FLOAT_EQ(Profile::Latency(), 0.04f);
    EXPECT_FALSE(finish.m_buttonTiming->GetGameObject().ActiveSelf()) << "taken once";

    // The same stars again are no new record.
    Tap(finish.m_buttonReplay);
    StepUntil([this] { return hud->TouchType() == TouchToStartType::FromBegining; });
    ResetAim();
    PressPrompt();
    PlayToResults("PG");
    EXPECT_FALSE(Finish().m_newBest->ActiveSelf());
}

}  // namespace
}  // namespace bf::test
