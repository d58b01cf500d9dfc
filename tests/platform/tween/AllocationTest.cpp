#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "TweenFixture.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace bf {
namespace {

using Allocation = testing::TweenFixture;

TEST_F(Allocation, SteadyFramesOfRunningTweensDoNotAllocate) {
    constexpr int kEach = 100;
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
    EXPECT_EQ(Tweens::Count(), 3 * kEach);
}

}  // namespace
}  // namespace bf
