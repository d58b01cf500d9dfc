// ResizeCamera: the view is exactly as wide as the background on any aspect, and fixPosBottom puts the camera
// where the bottom-edge rule says.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "screens/ResizeCamera.h"

namespace bf::test {
namespace {

// SetUp puts the 9 : 16 size back before each test, as Screen is static state that some tests
// change. The camera pointer refers into the engine's scene, so it must not be used once TearDown
// has dropped the engine.
class ResizeCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(900, 1600);  // 9 : 16
        engine = std::make_unique<Engine>();
        GameObject& cam = engine->ActiveScene().CreateObject("Main Camera");
        cam.GetTransform().SetPosition({0, 0, 10});
        camera = &cam.AddComponent<Camera>();
    }
    void TearDown() override { engine.reset(); }

    // A background of w x h world units (10 pixels per unit), centred on its position.
    SpriteRenderer& Background(float w, float h, Vec3 position, float scale = 1) {
        GameObject& go = engine->ActiveScene().CreateObject("Background");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetLocalScale({scale, scale, 1});
        auto& renderer = go.AddComponent<SpriteRenderer>();
        // Ten pixels per unit on both sides make the sprite w x h units: 10 x 20 gives a 100 x 200
        // bitmap. The cast truncates, so sizes finer than a tenth of a unit would be lost.
        renderer.SetSprite(Sprite::FromTexture(
            Texture::FromBitmap(Bitmap(static_cast<int>(w * 10), static_cast<int>(h * 10))), "bg", 10));
        return renderer;
    }
    // The fields are set before any step runs, so the first pass already finds its background.
    // myCamera stays unset here; a test that wants another camera sets it on the returned
    // component.
    ResizeCamera& Fitter(SpriteRenderer& bg, bool fixPosBottom) {
        auto& fit = engine->ActiveScene().CreateObject("Fit").AddComponent<ResizeCamera>();
        fit.bgResize = &bg;
        fit.fixPosBottom = fixPosBottom;
        return fit;
    }

    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
};

TEST_F(ResizeCameraTest, TheViewIsAsWideAsTheBackground) {
    SpriteRenderer& bg = Background(10, 20, {3, 4, 0});
    Fitter(bg, false);
    engine->Step(Time::kFixedFrameTime);
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f * 16 / 9 * 0.5f, 1e-4f);  // ≈ 8.89
    EXPECT_NEAR(camera->ViewRect().w, 10, 1e-4f);
    EXPECT_EQ(camera->GetTransform().Position(), (Vec3{0, 0, 10})) << "without fixPosBottom it stays put";

    // The width that counts is the drawn one, scale included; other screens give other zooms.
    Screen::SetSize(1080, 2340);
    SpriteRenderer& scaled = Background(5, 5, {0, 0, 0}, 3);
    // Resize is called directly because a step would also make the first fitter, still in the
    // scene, react to the new screen size and write to the same camera.
    Fitter(scaled, false).Resize();
    EXPECT_NEAR(camera->ViewRect().w, 15, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), 15.0f * 2340 / 1080 * 0.5f, 1e-4f);
}

TEST_F(ResizeCameraTest, FixPosBottomMovesTheCameraByTheBottomEdgeRule) {
    const float s = 10.0f * 16 / 9 * 0.5f;
    struct Case {
        float bgX, bgY, bgHeight;
        float cameraY;
    };
    // The expected y is sign(bottom) * (|bottom| - s), where bottom = bgY - bgHeight / 2 and s ≈
    // 8.89. First case: -2 - 15 = -17, so y ≈ -8.11. Last case: 20 - 5 = 15, so y ≈ 6.11.
    const Case cases[] = {
        {1, -2, 30, -(17 - s)},  // bottom edge at -17, below the origin: the view's bottom lands on it
        {0, 0, 40, -(20 - s)},
        {0, 5, 10, 0 - s},     // bottom edge exactly at 0: sign counts as +1
        {-2, 20, 10, 15 - s},  // bottom edge above the origin
    };
    for (const Case& c : cases) {
        // No case expects 7 in x or y, so a camera that was not moved fails the check.
        camera->GetTransform().SetPosition({7, 7, 10});
        SpriteRenderer& bg = Background(10, c.bgHeight, {c.bgX, c.bgY, 0});
        Fitter(bg, true).Resize();
        const Vec3 p = camera->GetTransform().Position();
        EXPECT_NEAR(p.x, c.bgX, 1e-4f) << "background at y " << c.bgY;
        EXPECT_NEAR(p.y, c.cameraY, 1e-4f) << "background at y " << c.bgY;
        EXPECT_EQ(p.z, 10) << "the camera keeps its own z";
    }
    SpriteRenderer& low = Background(10, 30, {0, -2, 0});
    Fitter(low, true).Resize();
    EXPECT_NEAR(camera->ViewRect().y, low.Bounds().y, 1e-4f);
}

TEST_F(ResizeCameraTest, FitsAgainWhenTheScreenChangesSizeAndOnlyThen) {
    Fitter(Background(10, 20, {}), false);
    engine->Step(Time::kFixedFrameTime);
    // 3 is far from the fitted 8.89, so an unwanted second fit would show.
    camera->SetOrthographicSize(3);
    engine->Step(Time::kFixedFrameTime);
    EXPECT_EQ(camera->OrthographicSize(), 3) << "the same screen: a zoom set since is left alone";
    Screen::SetSize(1080, 2340);
    engine->Step(Time::kFixedFrameTime);
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f * 2340 / 1080 * 0.5f, 1e-4f);
}

TEST_F(ResizeCameraTest, TakesTheMainCameraUnlessOneIsSet) {
    GameObject& other = engine->ActiveScene().CreateObject("Other Camera");
    Camera& second = other.AddComponent<Camera>();
    SpriteRenderer& bg = Background(12, 12, {});
    Fitter(bg, false);
    ResizeCamera& own = Fitter(Background(6, 6, {}), false);
    // Both fitters run in the same step. The widths 12 and 6 differ, so a fitter that took the
    // wrong camera would be noticed.
    own.myCamera = &second;
    engine->Step(Time::kFixedFrameTime);
    EXPECT_NEAR(camera->ViewRect().w, 12, 1e-4f);
    EXPECT_NEAR(second.ViewRect().w, 6, 1e-4f);
}

}  // namespace
}  // namespace bf::test
