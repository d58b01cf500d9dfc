/*
 * Holds running and newly made tweens to zero allocations once the storage behind them has grown.
 * Both tests warm up first, then count only between Start and Stop. They finish by checking how
 * many tweens or calls there were, so a zero cannot come from tweens that never ran.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace bf {
namespace {

using Allocation = testing::TweenFixture;

TEST_F(Allocation, SteadyFramesOfRunningTweensDoNotAllocate) {
    constexpr int kEach = 100;
    // Sized once and never resized, because the lambdas keep pointers to the elements.
    std::vector<float> floats(kEach);
    std::vector<Vec3> vectors(kEach);
    std::vector<Color> colors(kEach);
    for (int i = 0; i < kEach; ++i) {
        float* f = &floats[static_cast<std::size_t>(i)];
        Vec3* v = &vectors[static_cast<std::size_t>(i)];
        Color* c = &colors[static_cast<std::size_t>(i)];
        Tween::To([f] { return *f; }, [f](float x) { *f = x; }, 1.0f, 10.0f).SetTarget(f, [] {
            return true;
        });
        Tween::Punch([v] { return *v; }, [v](Vec3 x) { *v = x; }, Vec3{1, 1, 1}, 10.0f, 10, 0.5f)
            .SetLoops(-1, LoopType::Incremental);
        Sequence::Create()
            .Append(Tween::To([c] { return *c; }, [c](Color x) { *c = x; }, Color::Black(), 0.2f))
            .Join(Tween::DelayedCall(0.1f, [] {}))
            .AppendCallback([] {})
            .SetLoops(-1, LoopType::Yoyo);
    }
    Step(2);  // new tweens join and read their start values
    testing::AllocationCounter::Start();
    Step(120);
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
    // One float tween, one punch and one sequence per index; the tweens inside a sequence are not
    // counted on their own.
    EXPECT_EQ(Tweens::Count(), 3 * kEach);
}

TEST_F(Allocation, TweensMadeEveryHitReuseTheNodesOfFinishedOnes) {
    Vec3 scale{1, 1, 1};
    float alpha = 1;
    int calls = 0;
    // What a hit makes: punches, a fade in a sequence, a delayed call; all over within half a second.
    const auto hit = [&] {
        Tween::Punch([&scale] { return scale; }, [&scale](Vec3 s) { scale = s; }, Vec3{0.2f, 0.2f, 0}, 0.3f,
                     10);
        Sequence::Create()
            .Append(Tween::To([&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 0.0f, 0.2f))
            .AppendCallback([&calls] { ++calls; });
        Tween::DelayedCall(0.25f, [&calls] { ++calls; });
    };
    for (int i = 0; i < 8; ++i) {  // a few rounds, some overlapping, so every list and pool has grown
        hit();
        Step(i % 2 == 0 ? 10 : 40);
    }
    Step(60);
    long allocations = 0;
    // Only the making of the tweens is counted, not the frames between. The steps of 10 and 40
    // frames repeat the warm-up's overlap: 10 frames are 0.167 s, so the next hit comes before the
    // 0.2 s fade is over.
    for (int i = 0; i < 20; ++i) {
        testing::AllocationCounter::Start();
        hit();
        allocations += testing::AllocationCounter::Stop();
        Step(i % 2 == 0 ? 10 : 40);
    }
    EXPECT_EQ(allocations, 0);
    Step(60);
    // Two calls per hit, over 8 warm-up and 20 measured hits.
    EXPECT_EQ(calls, 2 * 28);
    EXPECT_EQ(Tweens::Count(), 0);
}

}  // namespace
}  // namespace bf
