// Slider and toggle: values, whole numbers, what raises onValueChanged, and operation by the pointer.
#include "UiFixture.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace bf::test {
namespace {

class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, SliderRoundsToWholeNumbersAndReportsOnlyRealChanges) {
    RectTransform& track = Box("track", {40, 900, 1000, 40});
    Slider& slider = Add<Slider>(track);
    RectTransform& fill = RectTransform::Create("fill", track);
    // The slider shows its value by moving the fill's right anchor, so the fill starts with no
    // width at the left edge; a value of 5 out of 10 puts the anchor at 0.5.
    fill.SetAnchors({0, 0}, {0, 1});
    slider.SetFillRect(&fill);
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    std::vector<float> changes;
    auto sub = slider.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    slider.SetValue(3.4f);
    slider.SetValue(3.2f);  // still 3
    // Changes the value and the fill but must not add to changes.
    slider.SetValueWithoutNotify(5);
    EXPECT_EQ(changes, (std::vector<float>{3}));
    EXPECT_EQ(slider.Value(), 5);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.5f);

    // A press at three quarters of the track: 7.5, rounded; then a drag past the end.
    changes.clear();
    ScriptedInput::Press({40 + 750, 920});
    Step();
    EXPECT_EQ(slider.Value(), 8);
    // The pointer is now right of the track's end at 1040 and far above it, but the slider pressed
    // first keeps following it and clamps to 10.
    ScriptedInput::MoveTo({1200, 2000});
    Step();
    ScriptedInput::Release();
    Step();
    EXPECT_EQ(changes, (std::vector<float>{8, 10}));
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 1);

    changes.clear();
    slider.SetMaxValue(4);  // the value follows the range
    EXPECT_EQ(changes, (std::vector<float>{4}));

    changes.clear();
    slider.SetInteractable(false);
    // A working slider would take (100 - 40) / 1000 of 4, round it to 0 and report it, so an
    // unchanged 4 proves the tap was ignored.
    Tap({100, 920});
    EXPECT_EQ(slider.Value(), 4);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ControlsTest, SliderWithFractionsKeepsThePressedPosition) {
    RectTransform& track = Box("track", {0, 0, 1080, 100});
    Slider& slider = Add<Slider>(track);
    slider.SetMinValue(-1);
    slider.SetMaxValue(1);
    // 270 / 1080 is a quarter of the track, and a quarter of the range from -1 to 1 is -0.5.
    // Without whole numbers it is not rounded.
    Tap({270, 50});
    EXPECT_FLOAT_EQ(slider.Value(), -0.5f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndReportsOnlyRealChanges) {
    RectTransform& box = Box("toggle", {100, 100, 100, 100});
    Toggle& toggle = Add<Toggle>(box);
    Image& check = *Box("check", {10, 10, 80, 80}, &box).GetGameObject().GetComponent<Image>();
    // The check mark covers the middle of the box, where the taps land; it must not catch the
    // pointer in the box's place.
    check.SetRaycastTarget(false);
    toggle.SetCheckmark(&check);
    std::vector<bool> changes;
    auto sub = toggle.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
    // The check mark follows the toggle's off state before any change has happened.
    EXPECT_FALSE(check.Enabled());

    Tap({150, 150});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.Enabled());
    Tap({150, 150});
    toggle.SetIsOn(false);  // already off
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    // The two taps give true and false, the repeated false gives nothing, and SetIsOn(true) gives
    // the last entry. The silent call adds none, though it still turns the toggle and its check
    // mark off.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
}

}  // namespace
}  // namespace bf::test
