// LookAtCamera: mirrored in x at start, then turned every frame to face the main camera, without roll.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "screens/LookAtCamera.h"

namespace bf::test {
namespace {

TEST(LookAtCameraTest, FacesTheMainCameraEveryFrame) {
    Engine engine;
    GameObject& cam = engine.ActiveScene().CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    GameObject& go = engine.ActiveScene().CreateObject("Face");
    go.GetTransform().SetLocalEulerAngles({0, 0, 30});
    go.AddComponent<LookAtCamera>();

    struct Case {
        Vec3 camera;
        Vec3 euler;  // pitch about x, heading about y, no roll
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 0}},     // straight in front
        {{10, 0, 10}, {0, 45, 0}},   // to the right
        {{0, 10, 10}, {-45, 0, 0}},  // above
        {{0, 0, -10}, {0, 180, 0}},  // behind
    };
    for (const Case& c : cases) {
        cam.GetTransform().SetPosition(c.camera);
        engine.Step(Time::kFixedFrameTime);
        const Vec3 e = go.GetTransform().EulerAngles();
        EXPECT_NEAR(e.x, c.euler.x, 1e-3f) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
        EXPECT_NEAR(e.y, c.euler.y, 1e-3f) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
        EXPECT_NEAR(e.z, 0, 1e-3f);
        EXPECT_EQ(go.GetTransform().LocalScale(), (Vec3{-1, 1, 1}));
    }
}

}  // namespace
}  // namespace bf::test
