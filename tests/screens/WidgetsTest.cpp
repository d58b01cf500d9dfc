// The animated widgets on a bare canvas: a pop that ignores presses while it runs, a shake that a
// switched-off button does not make, the shake's length and repeat, a switch that raises nothing when set to
// its own value, the blink, the lifted-finger event and the link control.
#include "tests/platform/ui/UiFixture.h"

#include "platform/core/Transform.h"
#include "platform/services/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "screens/ButtonAnimation.h"
#include "screens/ButtonShake.h"
#include "screens/Fade.h"
#include "screens/SliderDrag.h"
#include "screens/SwipeToggle.h"
#include "screens/URLButton.h"

namespace bf::test {
namespace {

class WidgetsTest : public UiFixture {
  protected:
    // Adding a half rounds to the nearest frame at 60 per second, so a product just under a whole
    // number does not lose one: 0.25 s gives 15 frames, 0.3 s gives 18.
    static int Frames(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }
};

TEST_F(WidgetsTest, APopIgnoresPressesWhileItRuns) {
    RectTransform& rect = Box("Pop", {100, 100, 200, 200});
    auto& pop = Add<ButtonAnimation>(rect);
    Tap({200, 200});
    EXPECT_FALSE(pop.m_finishedAnim);
    EXPECT_NEAR(rect.GetTransform().LocalScale().x, 1.1f, 0.02f);
    Step(Frames(0.25f));
    // The pop jumps to about 1.1 and shrinks back to 1. A restart would lift the scale above this
    // reading, while a run that goes on can only be at or below it.
    const float halfway = rect.GetTransform().LocalScale().x;
    Tap({200, 200});
    EXPECT_LE(rect.GetTransform().LocalScale().x, halfway) << "a second press does not restart the pop";
    Step(Frames(0.3f));
    EXPECT_TRUE(pop.m_finishedAnim);
    EXPECT_FLOAT_EQ(rect.GetTransform().LocalScale().x, 1);
    Tap({200, 200});
    EXPECT_NEAR(rect.GetTransform().LocalScale().x, 1.1f, 0.02f) << "once it is over, a press pops again";
}

TEST_F(WidgetsTest, AShakeTiltsGrowsAndSettlesAndAnOffButtonDoesNotShake) {
    RectTransform& rect = Box("Buy", {100, 100, 200, 200});
    auto& button = Add<Button>(rect);
    Add<ButtonShake>(rect);
    Step();
    button.SetInteractable(false);
    Tap({200, 200});
    // Ten frames are well inside the length of a shake, so one that had started would be visible
    // now.
    Step(10);
    EXPECT_EQ(rect.GetTransform().LocalEulerAngles(), Vec3{});
    EXPECT_EQ(rect.GetTransform().LocalScale(), Vec3(1, 1, 1));

    button.SetInteractable(true);
    Tap({200, 200});
    // The peaks are gathered frame by frame, since a single reading could catch the swing near
    // zero. Tilt counts by size, whichever way it leans. Frames may straddle the true peak, hence
    // the tolerances below.
    float widest = 0, grown = 0;
    for (int i = 0; i < Frames(0.6f); ++i) {
        widest = std::max(widest, std::abs(rect.GetTransform().LocalEulerAngles().z));
        grown = std::max(grown, rect.GetTransform().LocalScale().x);
        Step();
    }
    EXPECT_NEAR(widest, 15, 1);
    EXPECT_NEAR(grown, 1.1f, 0.01f);
    // 0.6 s of sampling and 0.2 s more make 0.8 s, just past the end of the shake.
    Step(Frames(0.2f));
    EXPECT_NEAR(rect.GetTransform().LocalEulerAngles().z, 0, 1e-3) << "over after 0.7 s";
    EXPECT_NEAR(rect.GetTransform().LocalScale().x, 1, 1e-3);

    // The automatic one shakes at once and again two seconds later.
    RectTransform& badge = Box("Badge", {500, 100, 100, 100});
    // The readings fall at 0.2 s, inside the first shake; at 1.7 s, in the rest between 0.7 s and
    // 2 s; and at 2.2 s, inside the second shake.
    Add<Shake>(badge);
    Step(Frames(0.2f));
    EXPECT_GT(std::abs(badge.GetTransform().LocalEulerAngles().z), 1);
    Step(Frames(1.5f));
    EXPECT_NEAR(badge.GetTransform().LocalEulerAngles().z, 0, 1e-3);
    Step(Frames(0.5f));
    EXPECT_GT(std::abs(badge.GetTransform().LocalEulerAngles().z), 1);
}

TEST_F(WidgetsTest, ASwitchSetToItsOwnValueSlidesButRaisesNothing) {
    RectTransform& rect = Box("Switch", {100, 100, 300, 120});
    auto& toggle = Add<SwipeToggle>(rect);
    RectTransform& thumb = Box("Thumb", {0, 0, 100, 100}, &rect);
    toggle.m_rectThumb = &thumb;
    toggle.m_thumb = thumb.GetGameObject().GetComponent<Image>();
    toggle.m_posOnX = 200;
    toggle.m_posOffX = 0;
    toggle.m_onColor = Color::Hex(0x00ff00);
    std::vector<bool> changes;
    // Subscribed before the first SetIsOn, so an event from that call would be recorded. The list
    // keeps values as well as their number.
    Subscription watch = toggle.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });

    toggle.SetIsOn(false);
    Step(Frames(0.3f));
    EXPECT_TRUE(changes.empty());
    Tap({150, 150});
    Step(Frames(0.3f));
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(thumb.AnchoredPosition().x, 200);
    EXPECT_EQ(toggle.m_thumb->GetColor(), Color::Hex(0x00ff00));

    // 50 is neither end position, so only a replayed slide can bring the thumb back to 200.
    thumb.SetAnchoredPosition({50, 0});  // knocked out of place
    toggle.SetIsOn(true);
    Step(Frames(0.3f));
    EXPECT_EQ(changes, std::vector<bool>{true}) << "no event for the same value";
    EXPECT_FLOAT_EQ(thumb.AnchoredPosition().x, 200) << "the slide is replayed";
}

TEST_F(WidgetsTest, BlinkLiftAndLink) {
    RectTransform& blink = Box("Blink", {0, 0, 100, 100});
    auto& group = Add<CanvasGroup>(blink);
    Add<Fade>(blink).m_timeFade = 0.5f;
    Step(Frames(0.25f) + 1);
    EXPECT_NEAR(group.Alpha(), 0.5f, 0.05f);
    // 32 frames have now passed, about 0.53 s of a 0.5 s fade, so a new run from full alpha has
    // just begun. A fade that stopped at zero or turned back there would still read near 0.
    Step(Frames(0.25f) + 1);
    EXPECT_GT(group.Alpha(), 0.8f) << "it starts over, endlessly";

    RectTransform& slider = Box("Slider", {300, 300, 300, 80});
    Add<Slider>(slider);
    int lifted = 0;
    Subscription watch = Add<SliderDrag>(slider).OnEndDrag.Subscribe([&] { ++lifted; });
    Swipe({350, 340}, {500, 340});
    EXPECT_EQ(lifted, 1);

    // Launching is off so that the taps open no real browser, while requests are still recorded.
    // The list is static, so it is emptied before counting.
    Browser::SetLaunchEnabled(false);
    Browser::ClearRequests();
    RectTransform& link = Box("Link", {700, 700, 200, 100});
    auto& url = Add<URLButton>(link);
    url.m_url = "https://example.com/artist";
    Tap({800, 750});
    // The address is changed between taps without adding a new component, so the control has to
    // read m_url at the press. The refused request is still listed, with accepted false.
    url.m_url = "file:///etc/passwd";
    Tap({800, 750});
    const auto requests = Browser::Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].accepted);
    EXPECT_FALSE(requests[1].accepted);
    Browser::SetLaunchEnabled(true);
}

}  // namespace
}  // namespace bf::test
