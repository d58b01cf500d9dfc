// UI tween shortcuts: what each one moves (and leaves alone), the clamped fill, killing by the rectangle's
// key, and a tween whose component is destroyed stopping by itself.
#include "UiFixture.h"

#include "platform/core/Template.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace bf::test {
namespace {

class UiTweensTest : public UiFixture {};

TEST_F(UiTweensTest, ShortcutsMoveOnlyTheirOwnValue) {
    RectTransform& rect = Box("box", {100, 200, 50, 50});
    Image& image = *rect.GetGameObject().GetComponent<Image>();
    image.SetColor(Color{1, 0.5f, 0.25f, 1});
    CanvasGroup& group = Add<CanvasGroup>(rect);

    FadeTo(image, 0.2f, 0.5f);
    FadeTo(group, 0, 0.5f).SetEase(Ease::Linear);
    FillAmountTo(image, 1.5f, 0.5f);  // clamped: from 1 to 1
    AnchorPosYTo(rect, 700, 0.5f);
    Step(15);  // halfway (the tweens start on the frame after they were made)
    EXPECT_NEAR(group.Alpha(), 0.5f, 0.05f);
    Step(20);
    EXPECT_EQ(image.GetColor(), (Color{1, 0.5f, 0.25f, 0.2f})) << "a fade leaves the colour channels";
    EXPECT_EQ(group.Alpha(), 0);
    EXPECT_EQ(image.FillAmount(), 1);
    EXPECT_EQ(rect.AnchoredPosition(), (Vec2{100, 700})) << "an anchored-y move leaves x";

    FillAmountTo(image, -3, 0.1f);
    ColorTo(image, Color{0, 1, 0, 0.5f}, 0.1f);
    AnchorPosTo(rect, {10, 20}, 0.1f);
    Step(10);
    EXPECT_EQ(image.FillAmount(), 0);
    EXPECT_EQ(image.GetColor(), (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(rect.AnchoredPosition(), (Vec2{10, 20}));
}

TEST_F(UiTweensTest, KilledByTheRectanglesKeyAndStoppedWhenTheComponentDies) {
    RectTransform& moving = Box("moving", {0, 0, 50, 50});
    Tween move = AnchorPosXTo(moving, 500, 1);
    Step(10);
    EXPECT_EQ(Tweens::Kill(TweenKey(moving)), 1);
    const float x = moving.AnchoredPosition().x;
    Step(10);
    EXPECT_EQ(moving.AnchoredPosition().x, x);
    EXPECT_FALSE(move.IsActive());

    Image& doomed = *Box("doomed", {0, 0, 50, 50}).GetGameObject().GetComponent<Image>();
    Tween fade = FadeTo(doomed, 0, 1);
    Step(5);
    Destroy(doomed.GetGameObject());
    Step(5);  // must not touch the destroyed image
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
}  // namespace bf::test
