/*
 * Checks punches and shakes, which swing a value out and bring it back to where it began. Some
 * tests build a SegmentTween directly and inspect its list of end times and offsets; others run a
 * tween frame by frame and watch the value. Offsets are relative to the start value, and the last
 * one is zero, which is why the value can be compared exactly at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/SegmentTween.h"
#include "platform/tween/Tween.h"

namespace bf {
namespace {

using detail::SegmentTween;
using Punch = testing::TweenFixture;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A duration of 0.3 s with vibrato 1 gives the minimum of two segments, 0.1 s and 0.2 s long. Each
// is eased on its own: half way out the scale is 1 + 0.5 * 0.75 = 1.375, half way back 1 + 0.5 *
// 0.25 = 1.125.
TEST_F(Punch, ShortPunchGoesOutInAThirdAndBackInTheRest) {
    Vec3 scale{1, 1, 1};
    const Vec3 punch{0.5f, 0.5f, 0.5f};
    Tween::Punch([&] { return scale; }, [&](Vec3 s) { scale = s; }, punch, 0.3f, 1, 0.05f);
    Step(3);  // half of the 0.1 s first swing, out-quad
    ExpectNear(scale, Vec3{1, 1, 1} + punch * 0.75f);
    Step(3);
    ExpectNear(scale, Vec3{1.5f, 1.5f, 1.5f});
    Step(6);  // half of the 0.2 s way back
    ExpectNear(scale, Vec3{1, 1, 1} + punch * 0.25f);
    Step(6);
    EXPECT_EQ(scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Punch, SegmentsGrowLongerAndAlternateWithElasticity) {
    auto noGet = [] { return Vec3{}; };
    auto noSet = [](Vec3) {};
    const Vec3 p{0, 2, 0};
    // vibrato 10 over 0.5 s: N = 5, lengths 1..5 fifteenths of 0.5 s.
    auto node = SegmentTween::Punch(noGet, noSet, p, 0.5, 10, 0.5f);
    // The ends are running sums of the lengths 1 to 5, so 1, 3, 6, 10 and 15 fifteenths. The swing
    // shrinks by a fifth per segment, and the backward ones are also scaled by the elasticity: for
    // y = 2 the offsets are 2, -0.8, 1.2, -0.4 and 0.
    const std::vector<SegmentTween::Segment> expected = {
        {0.5 * 1 / 15, p},
        {0.5 * 3 / 15, p * (-0.8f * 0.5f)},
        {0.5 * 6 / 15, p * 0.6f},
        {0.5 * 10 / 15, p * (-0.4f * 0.5f)},
        {0.5, Vec3{}},
    };
    ASSERT_EQ(node->Segments().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(node->Segments()[i].end, expected[i].end, 1e-9);
        ExpectNear(node->Segments()[i].offset, expected[i].offset);
    }
    struct Count {
        double duration;
        int vibrato;
        int segments;
    };
    // Duration times vibrato gives the count, with a floor of 2 for one way out and one way back:
    // 0.7 * 10 is 7, while 0.05 * 10 and 1.0 * 0 both end up at 2.
    for (const Count c :
         {Count{0.3, 1, 2}, Count{0.05, 10, 2}, Count{0.7, 10, 7}, Count{1.0, 0, 2}, Count{2, 3, 6}}) {
        EXPECT_EQ(SegmentTween::SegmentCount(c.duration, c.vibrato), c.segments)
            << c.duration << " " << c.vibrato;
    }
    // Elasticity is clamped to 0..1: the backswing never exceeds the punch, nor turns into a forward swing.
    ExpectNear(SegmentTween::Punch(noGet, noSet, p, 0.5, 10, 3.0f)->Segments()[1].offset, p * -0.8f);
    ExpectNear(SegmentTween::Punch(noGet, noSet, p, 0.5, 10, -1.0f)->Segments()[1].offset, Vec3{});
}

// An incremental loop moves on by what a cycle gained, and a punch gains nothing. A cycle lasts 3
// frames, so 600 frames are 200 cycles, and even a small error per cycle would add up past the
// limit.
TEST_F(Punch, EndlessIncrementalPunchDoesNotDrift) {
    Vec3 scale{1, 1, 1};
    Tween t =
        Tween::Punch([&] { return scale; }, [&](Vec3 s) { scale = s; }, Vec3{0.2f, 0.2f, 0.2f}, 0.05f, 10, 0)
            .SetLoops(-1, LoopType::Incremental)
            .SetEase(Ease::Linear);
    float highest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        Step();
        highest = std::max(highest, scale.x);
    }
    EXPECT_LE(highest, 1.2f + 1e-4f);
    t.Kill();
    EXPECT_NEAR(scale.x, 1.0f, 0.2f + 1e-4f);
    // Its cycles all end on the start value: a full number of cycles later it is back at rest.
    Vec3 rest{1, 1, 1};
    Tween::Punch([&] { return rest; }, [&](Vec3 s) { rest = s; }, Vec3{0.2f, 0.2f, 0.2f}, 0.05f, 10, 0)
        .SetLoops(40, LoopType::Incremental);
    Step(120);
    EXPECT_EQ(rest, (Vec3{1, 1, 1}));
}

TEST_F(Punch, ShakeSwingsShrinkAndEndAtTheStart) {
    int draws = 0;
    // A repeatable sequence in 0 to 0.99 (0, 0.37, 0.74, 0.11 and so on), so the test gives the
    // same result on each run.
    auto random = [&] { return static_cast<float>((draws++ * 37) % 100) / 100.0f; };
    const Vec3 strength{2, 1, 0};
    auto node = SegmentTween::Shake([] { return Vec3{}; }, [](Vec3) {}, 0.5, strength, 10, random);
    const auto& segments = node->Segments();
    ASSERT_EQ(segments.size(), 5u);
    // Shake segments are equally long, 0.1 s here, unlike those of a punch. The last one is left
    // out because its offset is zero and has no direction to check.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(segments[i].end, 0.1 * static_cast<double>(i + 1), 1e-9);
        // A unit direction in the plane scaled by the strength per axis and by (N - i) / N.
        const Vec3 o = segments[i].offset * (5.0f / static_cast<float>(5 - i));
        EXPECT_NEAR((o.x / 2) * (o.x / 2) + o.y * o.y, 1.0f, 1e-4f);
        EXPECT_EQ(o.z, 0.0f);
    }
    EXPECT_EQ(segments.back().offset, Vec3{});

    Vec3 position{3, 4, 0};
    Tween::Shake([&] { return position; }, [&](Vec3 p) { position = p; }, 0.5f, strength, 10, random);
    Step(3);
    EXPECT_NE(position, (Vec3{3, 4, 0}));
    Step(27);
    EXPECT_EQ(position, (Vec3{3, 4, 0}));
}

}  // namespace
}  // namespace bf
