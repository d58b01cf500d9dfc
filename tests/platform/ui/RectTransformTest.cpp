// RectTransform layout: rectangles for anchors, pivots and stretches on several screens and scale modes, and
// the coupling with the Transform that lets transform moves and world positions work on UI elements.
#include "UiFixture.h"

#include "platform/core/Transform.h"

namespace bf::test {
namespace {

void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-2f) << what;
    EXPECT_NEAR(actual.h, expected.h, 1e-2f) << what;
}

class RectTransformTest : public UiFixture {};

struct Layout {
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
};

void Apply(RectTransform& r, const Layout& l) {
    r.SetAnchors(l.anchorMin, l.anchorMax);
    r.SetPivot(l.pivot);
    r.SetAnchoredPosition(l.position);
    r.SetSizeDelta(l.sizeDelta);
}

TEST_F(RectTransformTest, RectsFollowAnchorsPivotsAndTheScreen) {
    struct Screen_ {
        int w, h;
        CanvasScaleMode mode;
        float scale;   // screen pixels per canvas unit
        float height;  // canvas height in canvas units
        float width;
    };
    const Screen_ screens[] = {
        {1080, 1920, CanvasScaleMode::Fit, 1, 1920, 1080},
        {540, 960, CanvasScaleMode::Fit, 0.5f, 1920, 1080},
        {1080, 2400, CanvasScaleMode::Fit, 1, 2400, 1080},             // taller phone: the height grows
        {1080, 2400, CanvasScaleMode::MatchHeight, 1.25f, 1920, 864},  // the width shrinks instead
    };
    struct Case {
        const char* name;
        Layout layout;
        // The canvas rectangle as a function of the canvas size (W, H).
        Rect (*expected)(float W, float H);
    };
    const Case cases[] = {
        {"centred fixed size",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         [](float W, float H) {
             return Rect{W / 2 - 100, H / 2 - 50, 200, 100};
         }},
        {"top-right corner, pivot at its own top-right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {300, 50}},
         [](float W, float H) {
             return Rect{W - 310, H - 70, 300, 50};
         }},
        {"stretched with a margin",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}},
         [](float W, float H) {
             return Rect{50, 100, W - 100, H - 200};
         }},
        {"bottom bar stretched across, raised",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 120}},
         [](float W, float) {
             return Rect{20, 30, W - 40, 120};
         }},
        {"pivot off centre, moved",
         {{0.5f, 0}, {0.5f, 0}, {0.25f, 1}, {100, 300}, {400, 200}},
         [](float W, float) {
             return Rect{W / 2 + 100 - 100, 100, 400, 200};
         }},
    };

    for (const auto& s : screens) {
        SetScreen(s.w, s.h);
        canvas->SetScaleMode(s.mode);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), s.scale);
        EXPECT_NEAR(canvas->Size().y, s.height, 1e-2f);
        for (const auto& c : cases) {
            RectTransform& r = RectTransform::Create(c.name, canvas->GetRectTransform());
            Apply(r, c.layout);
            const std::string what =
                std::string(c.name) + " on " + std::to_string(s.w) + "x" + std::to_string(s.h);
            const Rect want = c.expected(s.width, s.height);
            ExpectRect(r.CanvasRect(), want, what + " (canvas)");
            ExpectRect(r.ScreenRect(),
                       {want.x * s.scale, want.y * s.scale, want.w * s.scale, want.h * s.scale},
                       what + " (screen)");
        }
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
    RectTransform& parent = Element("parent", {100, 100, 400, 400});
    RectTransform& child = RectTransform::Create("child", parent);
    Apply(child, {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {50, 20}});
    ExpectRect(child.CanvasRect(), {510, 290, 50, 20}, "beside the parent's right edge");

    RectTransform& fill = RectTransform::Create("fill", parent);
    Apply(fill, {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ExpectRect(fill.CanvasRect(), {100, 100, 200, 400}, "left half of the parent");

    // A scale punch on the parent scales its children about the parent's pivot (its bottom-left here).
    parent.GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(fill.CanvasRect(), {100, 100, 400, 800}, "scaled with the parent");
    SetScreen(540, 960);
    ExpectRect(fill.ScreenRect(), {50, 50, 200, 400}, "scaled parent on a half-size screen");
}

TEST_F(RectTransformTest, TransformAndAnchoredPositionStayTheSamePlace) {
    RectTransform& r = RectTransform::Create("r", canvas->GetRectTransform());
    Apply(r, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -100}, {100, 100}});
    Transform& t = r.GetTransform();
    // The canvas root sits at the screen centre: the pivot's local position is relative to it.
    EXPECT_EQ(t.LocalPosition().xy(), (Vec2{0, 960 - 100}));
    EXPECT_NEAR(t.Position().y, 1820, 1e-3f) << "world positions of UI elements are screen pixels";

    // A move through the transform (a transform tween, SetParent) is read back into the anchored position.
    t.SetLocalPosition({30, 700, 5});
    EXPECT_EQ(r.AnchoredPosition(), (Vec2{30, -260}));
    EXPECT_EQ(r.AnchoredPosition3D().z, 5);

    // A taller screen moves the top edge; the element stays anchored to it, not to its old local position.
    SetScreen(1080, 2400);
    ExpectRect(r.CanvasRect(), {1080 / 2.0f + 30 - 50, 2400 - 260 - 50, 100, 100}, "kept below the top edge");
    EXPECT_EQ(r.AnchoredPosition(), (Vec2{30, -260}));

    // World positions compare across elements: moving to another element's world position lands on it.
    RectTransform& other = Element("other", {200, 300, 10, 10});
    t.SetPosition(other.GetTransform().Position());
    EXPECT_NEAR(r.ScreenRect().x, 200 - 50, 1e-2f);
}

TEST_F(RectTransformTest, ScreenPointsHitRotatedAndScaledRectangles) {
    RectTransform& r = Element("r", {500, 900, 200, 20});
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({600, 910});
    EXPECT_TRUE(r.ContainsScreenPoint({690, 910}));
    r.GetTransform().SetLocalEulerAngles({0, 0, 90});  // now tall and thin
    EXPECT_FALSE(r.ContainsScreenPoint({690, 910}));
    EXPECT_TRUE(r.ContainsScreenPoint({600, 1000}));
    r.GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(r.ContainsScreenPoint({600, 910})) << "a zero scale has no area";
}

}  // namespace
}  // namespace bf::test
