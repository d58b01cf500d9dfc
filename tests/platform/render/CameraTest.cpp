/*
 * Checks how Camera turns pixels into world points and back, and which camera Camera::Main()
 * picks. The conversion test runs once per ScreenCase: its fixture sets the static Screen size
 * before the body and puts 540x960 back afterwards, so later tests see the usual size. The fitting
 * test passes position, half-height and screen size to the static ScreenToWorld and needs no
 * Engine. The Main() tests add, disable, move and destroy cameras step by step, so each check
 * rests on the state left by the ones before it.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace bf {
namespace {

struct ScreenCase {
    int w, h;
};
// gtest finds this by its name and argument type and prints "540x960" in failure messages instead
// of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class CameraConversion : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override { Screen::SetSize(GetParam().w, GetParam().h); }
    void TearDown() override { Screen::SetSize(540, 960); }
};

TEST_P(CameraConversion, MapsCornersCentreAndBack) {
    const auto [w, h] = GetParam();
    Engine engine;
    auto& object = engine.ActiveScene().CreateObject("Camera");
    object.GetTransform().SetPosition({1, -2, -10});
    auto& camera = object.AddComponent<Camera>();
    // The size is half the view height, so the view is 16 units high. At 540x960 the aspect is
    // 0.5625, the half-width is 4.5, and with the camera at (1, -2) the bottom-left corner is
    // (-3.5, -10).
    camera.SetOrthographicSize(8);
    const float aspect = static_cast<float>(w) / h;

    // Bottom-left pixel corner is the view's bottom-left; the centre is the camera.
    const Vec3 bottomLeft = camera.ScreenToWorld({0, 0, 10});
    EXPECT_NEAR(bottomLeft.x, 1 - 8 * aspect, 1e-4);
    EXPECT_NEAR(bottomLeft.y, -2 - 8, 1e-4);
    // The screen z is a distance from the camera: 10 added to the camera's z of -10 gives 0.
    EXPECT_NEAR(bottomLeft.z, 0, 1e-5);
    const Vec3 topRight = camera.ScreenToWorld({static_cast<float>(w), static_cast<float>(h), 10});
    EXPECT_NEAR(topRight.x, 1 + 8 * aspect, 1e-4);
    EXPECT_NEAR(topRight.y, -2 + 8, 1e-4);
    const Vec3 centre = camera.ScreenToWorld({w / 2.0f, h / 2.0f, 0});
    EXPECT_NEAR(centre.x, 1, 1e-5);
    EXPECT_NEAR(centre.y, -2, 1e-5);

    // Up on screen is up in the world (origin bottom-left, y up).
    EXPECT_GT(camera.ScreenToWorld({0, h * 0.75f, 0}).y, camera.ScreenToWorld({0, h * 0.25f, 0}).y);
    EXPECT_NEAR(camera.PixelsPerUnit(), h / 16.0f, 1e-4);

    // The points lie off centre and at different depths, so a swapped sign or a lost z would show.
    // On 540x960, at 60 pixels per unit, (0.5, 3.25) becomes pixel (240, 795) and has to come back
    // unchanged.
    for (const Vec3 p : {Vec3{0.5f, 3.25f, 0}, Vec3{-4, -9, 2}, Vec3{7, 0, -1}}) {
        const Vec3 back = camera.ScreenToWorld(camera.WorldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_NEAR(back.z, p.z, 1e-4);
    }
    const Rect view = camera.ViewRect();
    EXPECT_NEAR(view.w / view.h, aspect, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraConversion,
                         ::testing::Values(ScreenCase{540, 960}, ScreenCase{1080, 1920},
                                           ScreenCase{1080, 2400}, ScreenCase{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(Camera, ViewWidthFittedToABackgroundIsTheSameOnEveryScreen) {
    // A 10-unit wide background fitted as the screen fitting does it: half-height = w / aspect / 2.
    for (const auto [w, h] : {ScreenCase{540, 960}, ScreenCase{1080, 2400}, ScreenCase{1440, 1920}}) {
        const float aspect = static_cast<float>(w) / h;
        // On 540x960 this is 10 / 0.5625 / 2, about 8.89. The visible width is then 2 * 8.89 *
        // 0.5625, which is 10 again.
        const float halfHeight = 10 / aspect * 0.5f;
        const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
        const Vec3 left = Camera::ScreenToWorld({0, 0, 0}, {}, halfHeight, size);
        const Vec3 right = Camera::ScreenToWorld({size.x, 0, 0}, {}, halfHeight, size);
        EXPECT_NEAR(right.x - left.x, 10, 1e-3) << w << "x" << h;
    }
    EXPECT_NEAR(10.0f / (9.0f / 16.0f) * 0.5f, 8.89f, 0.01f);
}

TEST(Camera, MainIsTheFirstEnabledCamera) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& off = engine.ActiveScene().CreateObject("Off").AddComponent<Camera>();
    off.SetEnabled(false);
    // Its camera component is enabled but its object is not, so both switches have to be looked
    // at. Both unusable cameras are created before the right one.
    auto& hidden = engine.ActiveScene().CreateObject("Hidden");
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
    auto& on = engine.ActiveScene().CreateObject("On").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &on);
}

TEST(Camera, MainFollowsHierarchyOrderThenThePersistentScene) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    GameObject& first = scene.CreateObject("First");
    GameObject& second = scene.CreateObject("Second");
    auto& late = second.AddComponent<Camera>();
    GameObject& child = scene.CreateObject("Child", &first.GetTransform());
    auto& nested = child.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &nested) << "a child of an earlier root comes before a later root";

    auto& parent = first.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &parent) << "a parent comes before its children, whenever it was made";
    auto& secondOnParent = first.AddComponent<Camera>();
    // This camera stays disabled for the rest of the test, so from here on the second camera on
    // the same object stands in for it.
    parent.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &secondOnParent);
    // Switching the root off also rules out the nested camera on its child, which leaves only the
    // later root.
    first.SetActive(false);
    EXPECT_EQ(Camera::Main(), &late);

    first.SetActive(true);
    second.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Camera::Main(), &late) << "sibling order, not creation order";

    second.MarkDontDestroyOnLoad();
    EXPECT_EQ(Camera::Main(), &secondOnParent) << "the active scene comes before the persistent one";
    Destroy(secondOnParent);
    EXPECT_EQ(Camera::Main(), &nested) << "a camera being destroyed is passed over at once";
    // The child goes with its parent, and with it the nested camera. After one step only the
    // camera in the persistent scene is left.
    Destroy(first);
    engine.Step(Time::kFixedFrameTime);
    EXPECT_EQ(Camera::Main(), &late);
}

}  // namespace
}  // namespace bf
