/*
 * Checks the easing curves twice: as plain functions of progress, then through a running tween.
 * Both tests read one table of expected values, so a curve added there is covered in both. The
 * tween test relies on fixed frames of 1/60 s, which put its samples exactly on the table's
 * quarter points.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/tween/Tween.h"

namespace bf {
namespace {

// One curve with its expected values at progress 0.25, 0.5 and 0.75; the name only labels
// failures.
struct EaseCase {
    Ease ease;
    const char* name;
    float at25, at50, at75;
};

// Hand-computed from the curves' formulas at x = 0.25, 0.5, 0.75.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f, 0.75f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f, 0.9375f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f, 0.5625f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f, 0.9375f},
    {Ease::InQuart, "InQuart", 0.00390625f, 0.0625f, 0.31640625f},
    {Ease::OutQuart, "OutQuart", 0.68359375f, 0.9375f, 0.99609375f},
    {Ease::InSine, "InSine", 0.07612047f, 0.29289322f, 0.61731657f},
    {Ease::OutSine, "OutSine", 0.38268343f, 0.70710678f, 0.92387953f},
    {Ease::InOutSine, "InOutSine", 0.14644661f, 0.5f, 0.85355339f},
    {Ease::OutBack, "OutBack", 0.81740969f, 1.0876975f, 1.0641365f},
};

// The ends are compared exactly, the inner points within 1e-5. Only progress is clamped, not the
// result: OutBack rightly passes 1 on its way, with 1.0877 at one half.
TEST(Ease, CurvesMatchTheirFormulasAndEndExactly) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at75, 1e-5f);
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f) << "progress is clamped";
    }
    // These three are not in the table, so only their ends are checked.
    for (Ease e : {Ease::OutElastic, Ease::OutBounce, Ease::InOutQuart}) {
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    }
}

using EaseTween = testing::TweenFixture;

// A 0.6 s tween from 2 to 6 sampled after 9, 18 and 27 frames shows the eased progress at 1/4, 1/2, 3/4.
TEST_F(EaseTween, TweenFollowsItsEaseAndDefaultsToOutQuad) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The tween holds v by reference, so it has to finish within this pass; the four steps of
        // 9 frames make up its whole 0.6 s.
        float v = 2;
        Tween::To([&] { return v; }, [&](float x) { v = x; }, 6.0f, 0.6f).SetEase(c.ease);
        Step(9);
        EXPECT_NEAR(v, 2 + 4 * c.at25, 1e-3f);
        Step(9);
        EXPECT_NEAR(v, 2 + 4 * c.at50, 1e-3f);
        Step(9);
        EXPECT_NEAR(v, 2 + 4 * c.at75, 1e-3f);
        Step(9);
        EXPECT_EQ(v, 6.0f);
        EXPECT_EQ(Tweens::Count(), 0);
    }
    float v = 0;
    // No ease is set here. At a quarter of the time OutQuad gives 0.4375, where Linear would give
    // 0.25.
    Tween::Float([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.6f);
    Step(9);
    EXPECT_NEAR(v, 0.4375f, 1e-3f);
}

}  // namespace
}  // namespace bf
