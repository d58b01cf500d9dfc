// ObjectRotation: a fixed turn per frame, whatever the frame time or time scale, times its speed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "screens/ObjectRotation.h"

namespace bf::test {
namespace {

TEST(ObjectRotationTest, TurnsPerFrameSoHigherFrameRatesTurnFaster) {
    // One second of time at 30 and at 120 frames per second.
    float turned[2] = {};
    const int rates[2] = {30, 120};
    for (int i = 0; i < 2; ++i) {
        Engine engine;
        GameObject& go = engine.ActiveScene().CreateObject("Spinner");
        auto& spin = go.AddComponent<ObjectRotation>();
        spin._rotation = {0, 0, 0.5f};
        for (int f = 0; f < rates[i]; ++f) engine.Step(1.0f / static_cast<float>(rates[i]));
        turned[i] = go.GetTransform().LocalEulerAngles().z;
    }
    EXPECT_FLOAT_EQ(turned[0], 15);
    EXPECT_FLOAT_EQ(turned[1], 60);
}

TEST(ObjectRotationTest, TurnsEveryAxisBySpeedTimesRotationEvenWhenTimeStands) {
    Engine engine;
    GameObject& go = engine.ActiveScene().CreateObject("Spinner");
    go.GetTransform().SetLocalEulerAngles({0, 0, 350});
    auto& spin = go.AddComponent<ObjectRotation>();
    spin._rotation = {1, 2, -3};
    spin.SetSpeed(2);
    Time::SetTimeScale(0);
    for (int f = 0; f < 5; ++f) engine.Step(Time::kFixedFrameTime);
    Time::SetTimeScale(1);
    EXPECT_EQ(spin.Speed(), 2);
    const Vec3 e = go.GetTransform().LocalEulerAngles();
    EXPECT_FLOAT_EQ(e.x, 10);
    EXPECT_FLOAT_EQ(e.y, 20);
    EXPECT_FLOAT_EQ(e.z, 320);
}

}  // namespace
}  // namespace bf::test
