// BackgroundScaler: covers the whole view on every screen, rescales on the first pass after creation, and
// afterwards only when the screen size or the camera's zoom changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "screens/BackgroundScaler.h"

namespace bf::test {
namespace {

// The tests step a bare engine by hand and read back the scale left on the background's transform.
// The camera's orthographic size gives half the view's height, Screen gives its aspect, and the
// sprites built here have a known size in world units, so each expected scale can be worked out on
// paper.
Sprite Sized(float w, float h) {
    return Sprite::FromTexture(
        Texture::FromBitmap(Bitmap(static_cast<int>(w * 10), static_cast<int>(h * 10))), "bg", 10);
}

class BackgroundScalerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Screen is static and outlives the engine, so a size left by an earlier test has to be
        // overwritten here.
        Screen::SetSize(1080, 1920);
        engine = std::make_unique<Engine>();
        GameObject& cam = engine->ActiveScene().CreateObject("Main Camera");
        cam.GetTransform().SetPosition({0, 0, 10});
        camera = &cam.AddComponent<Camera>();
        camera->SetOrthographicSize(5);
    }
    void TearDown() override { engine.reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(Time::kFixedFrameTime);
    }
    // Repoints `renderer` at the newest background, which is the one Scale() reads. The sprite is
    // set before the scaler is added, so it is there to be read at creation.
    BackgroundScaler& Scaled(float w, float h) {
        GameObject& go = engine->ActiveScene().CreateObject("Background");
        renderer = &go.AddComponent<SpriteRenderer>();
        renderer->SetSprite(Sized(w, h));
        return go.AddComponent<BackgroundScaler>();
    }
    float Scale() const { return renderer->GetTransform().LocalScale().x; }

    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(BackgroundScalerTest, CoversTheViewOnEveryScreenOverflowingOneWay) {
    for (const Vec2 screen : {Vec2{1080, 1920}, Vec2{1080, 2400}, Vec2{1920, 1080}, Vec2{1000, 1000}}) {
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Scaled(4, 8);
        Step();
        const Rect view = camera->ViewRect(), bg = renderer->Bounds();
        EXPECT_GE(bg.w, view.w - 1e-3f) << screen.x << "x" << screen.y;
        EXPECT_GE(bg.h, view.h - 1e-3f) << screen.x << "x" << screen.y;
        // At 1080 x 1920 the view is 5.625 x 10, so the 4 x 8 sprite needs 1.40625 across and 1.25
        // up. The larger wins, giving 5.625 x 11.25: overflow 0 across, 1.25 up.
        EXPECT_NEAR(std::min(bg.w - view.w, bg.h - view.h), 0, 1e-3f) << "fits exactly in one direction";
        EXPECT_EQ(renderer->GetTransform().LocalScale().z, Scale());
    }
}

TEST_F(BackgroundScalerTest, ResizesOnceAfterCreationThenOnScreenOrZoomChanges) {
    Scaled(4, 8);
    EXPECT_EQ(Scale(), 1) << "nothing before the first pass";
    Step();
    // max(2s / H * W / w, 2s / h) with s = 5, a 1080 x 1920 screen and a 4 x 8 sprite.
    EXPECT_FLOAT_EQ(Scale(), 10.0f / 1920 * 1080 / 4);

    // No size used here works out to 7, so finding it intact after three frames shows that nothing
    // wrote the scale.
    renderer->GetTransform().SetLocalScale({7, 7, 7});
    Step(3);
    EXPECT_EQ(Scale(), 7) << "nothing changed, so no resize";

    camera->SetOrthographicSize(10);  // zoom alone, same screen
    Step();
    EXPECT_FLOAT_EQ(Scale(), 20.0f / 1920 * 1080 / 4);

    Screen::SetSize(540, 1920);
    Step();
    // The view is now 5.625 x 20: the width needs 1.40625, the height 2.5.
    EXPECT_FLOAT_EQ(Scale(), 20.0f / 8) << "a narrow screen: the height decides";
}

TEST_F(BackgroundScalerTest, ANewSpriteTakesEffectAfterUpdateSpriteAndReset) {
    BackgroundScaler& scaler = Scaled(4, 8);
    Step();
    renderer->SetSprite(Sized(2, 8));
    // Reset alone forces a new pass but keeps the stored sprite size, so the width still counts as
    // 4.
    scaler.Reset();
    Step();
    EXPECT_FLOAT_EQ(Scale(), 10.0f / 1920 * 1080 / 4) << "still the sprite read at creation";
    scaler.UpdateSprite();
    scaler.Reset();
    Step();
    EXPECT_FLOAT_EQ(Scale(), 10.0f / 1920 * 1080 / 2);
}

TEST_F(BackgroundScalerTest, WaitsForACameraAndASpriteInsteadOfScalingToNothing) {
    engine->Destroy(camera->GetGameObject());
    Step();
    GameObject& go = engine->ActiveScene().CreateObject("Background");
    BackgroundScaler& scaler = go.AddComponent<BackgroundScaler>();  // before its renderer and any camera
    renderer = &go.AddComponent<SpriteRenderer>();
    Step(2);
    EXPECT_EQ(Scale(), 1);

    renderer->SetSprite(Sized(4, 8));
    scaler.UpdateSprite();
    GameObject& cam = engine->ActiveScene().CreateObject("Main Camera");
    cam.AddComponent<Camera>().SetOrthographicSize(5);
    // No Reset is needed: the first resize is still pending from the frames without a camera or
    // sprite.
    Step();
    EXPECT_FLOAT_EQ(Scale(), 10.0f / 1920 * 1080 / 4);
}

}  // namespace
}  // namespace bf::test
