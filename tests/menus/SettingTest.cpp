// The settings and sensitivity screens as the scene builds them: the fresh profile's values, the texts'
// formats, changes stored at once, the sound switch's volume, the rate link, and the drag test that uses
// the factor at once and stops at the area's edges.
#include <gtest/gtest.h>

#include <string>

#include "foundation/Profile.h"
#include "menus/Sensitive.h"
#include "menus/Setting.h"
#include "menus/UI.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/services/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/ShopScreens.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Checks the settings and sensitivity screens through their own controls: first the two text
// formats alone, then sliders, switches and buttons on a headless engine. SetUp builds both
// screens on one canvas and hands them to a UI component. The tests set sliders directly or tap at
// a control's screen centre, then read Profile, the shown text, the listener's volume or the
// recorded browser requests. Volume and browser launching are static state, so TearDown puts them
// back.
TEST(SettingFormat, LatencyInSignedMillisecondsAndSensitivityWithTwoDecimals) {
    struct Case {
        float value;
        const char* latency;
        const char* sensitivity;
    };
    // Latency is seconds times 1000 with a plus sign for positive values and none for zero: 0.26
    // gives +260 ms. Sensitivity rounds to two decimals, so 0.035 gives 0.04, and -0.001 must read
    // 0.00 without a minus sign left over.
    for (const Case& c :
         {Case{0, "0 ms", "0.00"}, Case{0.26f, "+260 ms", "0.26"}, Case{2, "+2000 ms", "2.00"},
          Case{1.6f, "+1600 ms", "1.60"}, Case{0.035f, "+35 ms", "0.04"}, Case{-0.14f, "-140 ms", "-0.14"},
          Case{-0.001f, "-1 ms", "0.00"}}) {
        EXPECT_EQ(Setting::FormatLatency(c.value), c.latency) << c.value;
        EXPECT_EQ(Sensitive::FormatValue(c.value), c.sensitivity) << c.value;
    }
}

class SettingTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // With launching off, a tap on the rate button is only recorded and no real browser opens.
        // Clearing the list lets a test count requests from zero.
        Browser::SetLaunchEnabled(false);
        Browser::ClearRequests();
        Scene& scene = engine->ActiveScene();
        GameObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.AddComponent<Camera>().SetOrthographicSize(5);
        Canvas& canvas = Canvas::Create(scene, "Canvas");
        setting = &ShopScreens::BuildSetting(canvas.GetRectTransform());
        sensitive = &ShopScreens::BuildSensitive(canvas.GetRectTransform());
        // The UI component gets both screens before the first frame is stepped.
        auto& ui = canvas.GetGameObject().AddComponent<UI>();
        ui.setting = setting;
        ui.sensitive = sensitive;
        Step(2);
    }
    void TearDown() override {
        // The sound switch sets the volume to 0, and a test that stops half way would leave it
        // there for the next one.
        AudioListener::SetVolume(1);
        Browser::ClearRequests();
        Browser::SetLaunchEnabled(true);
        MenusFixture::TearDown();
    }
    Vec2 CenterOf(Component& c) { return c.GetGameObject().GetComponent<RectTransform>()->ScreenCenter(); }

    Setting* setting = nullptr;
    Sensitive* sensitive = nullptr;
};

TEST_F(SettingTest, AFreshProfileShowsItsDefaultsAndEveryChangeIsStoredAtOnce) {
    EXPECT_TRUE(setting->m_sound->IsOn());
    EXPECT_FLOAT_EQ(setting->m_vibrationSlider->Value(), 10);
    EXPECT_EQ(setting->m_valueLatencyText->GetText(), "0 ms");
    EXPECT_EQ(sensitive->m_sliderValueTMP->GetText(), "1.60");
    EXPECT_FALSE(setting->IsShown());

    setting->Show();
    Step(Frames(0.3f));
    ASSERT_TRUE(setting->IsShown());
    EXPECT_TRUE(setting->m_latencyObj->ActiveSelf());  // no match running
    EXPECT_FALSE(setting->m_latencyNote->ActiveSelf());

    // The slider moves the latency in 5 ms steps, stored in seconds.
    setting->m_latencySlider->SetValue(0.2633f);
    // 263.3 ms is 52.66 steps of 5 ms and goes to 53 steps, 265 ms; cutting off would give 260.
    EXPECT_FLOAT_EQ(Profile::Latency(), 0.265f);
    EXPECT_EQ(setting->m_valueLatencyText->GetText(), "+265 ms");
    setting->m_latencySlider->SetValue(-0.0412f);
    // Negative values also go to the nearest step: -41.2 ms is -8.24 steps, so -8 steps or -40 ms,
    // where rounding down would give -45.
    EXPECT_FLOAT_EQ(Profile::Latency(), -0.04f);
    EXPECT_EQ(setting->m_valueLatencyText->GetText(), "-40 ms");
    // Zero is a valid choice and must not read back as the default of 10.
    setting->m_vibrationSlider->SetValue(0);
    EXPECT_FLOAT_EQ(Profile::Vibration(), 0);

    Tap(CenterOf(*setting->m_sound));
    EXPECT_FALSE(Profile::IsSound());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0);
    // The observer in MenusFixture collects the log lines; the switch's own line has to be the
    // latest.
    EXPECT_EQ(infos.back(), "Sound:False");
    Tap(CenterOf(*setting->m_sound));
    EXPECT_TRUE(Profile::IsSound());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);

    Tap(CenterOf(*setting->m_buttonRate));
    ASSERT_EQ(Browser::Requests().size(), 1u);
    EXPECT_EQ(Browser::Requests()[0].url, Browser::StoreLink("org.beatfall.game"));

    Tap(CenterOf(*setting->m_buttonSensitivity));
    Step(Frames(0.3f));
    EXPECT_TRUE(sensitive->IsShown());
}

// The comfort and assist switches start off, store each press at once and show what is stored.
TEST_F(SettingTest, TheComfortAndAssistSwitchesAreStoredAtOnce) {
    setting->Show();
    Step(Frames(0.3f));
    struct Row {
        Toggle* toggle;
        bool (*stored)();
    };
    const Row rows[] = {{setting->m_reducedFlashing, &Profile::ReducedFlashing},
                        {setting->m_reducedShake, &Profile::ReducedShake},
                        {setting->m_pauseOnLift, &Profile::PauseOnLift},
                        {setting->m_widePerfect, &Profile::WidePerfect}};
    // The off checks before each tap catch an earlier press that also reached a later row; the
    // loop after this one catches a later press that turned an earlier row off again.
    for (const Row& row : rows) {
        ASSERT_NE(row.toggle, nullptr);
        EXPECT_FALSE(row.toggle->IsOn());
        EXPECT_FALSE(row.stored());
        Tap(CenterOf(*row.toggle));
        EXPECT_TRUE(row.stored());
    }
    // Each press reached its own switch only.
    for (const Row& row : rows) EXPECT_TRUE(row.toggle->IsOn());
    // A second press switches off and leaves the neighbouring switch as it was.
    Tap(CenterOf(*setting->m_reducedShake));
    EXPECT_FALSE(Profile::ReducedShake());
    EXPECT_TRUE(Profile::ReducedFlashing());
}

TEST_F(SettingTest, TheDragTestMovesTheTargetByTheFactorAtOnceAndStopsAtTheEdge) {
    sensitive->Show();
    Step(Frames(0.3f));
    RectTransform& target = *sensitive->m_target;
    const Vec2 start = CenterOf(*sensitive->m_area);
    // Starting from 0, the target's x is directly the distance it has moved.
    ASSERT_FLOAT_EQ(target.AnchoredPosition().x, 0);

    ScriptedInput::Press(start);
    Step(2);
    ScriptedInput::MoveTo({start.x + 50, start.y});  // past the drag threshold: the drag begins
    Step(2);
    const float afterFirst = target.AnchoredPosition().x;
    // The whole 50 pixels count, including those that crossed the drag threshold: 50 x 1.6 = 80.
    EXPECT_NEAR(afterFirst, 50 * 1.6f, 0.5f);

    // Changed while the pointer is still down, so the new factor has to reach a drag already under
    // way.
    sensitive->m_slider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(Profile::Sensitive(), 1.0f);
    EXPECT_EQ(sensitive->m_sliderValueTMP->GetText(), "1.00");
    ScriptedInput::MoveTo({start.x + 90, start.y});
    Step(2);
    // Only the 40 new pixels use the new factor: 40 x 1.0 = 40. Applied to the whole drag of 90,
    // it would have put the target at 90, just 10 further than before.
    EXPECT_NEAR(target.AnchoredPosition().x - afterFirst, 40, 0.5f);

    // Far beyond the 1080 pixel wide screen, so the target must stop at the limit instead of
    // following the pointer.
    ScriptedInput::MoveTo({start.x + 2000, start.y});
    Step(2);
    EXPECT_FLOAT_EQ(target.AnchoredPosition().x, sensitive->MaxX());
    // The same held drag swings 5000 pixels back, enough to reach the opposite limit in one move.
    ScriptedInput::MoveTo({start.x - 3000, start.y});
    Step(2);
    EXPECT_FLOAT_EQ(target.AnchoredPosition().x, sensitive->MinX());
    // Ends the press so the scripted pointer is not left held down when the test finishes.
    ScriptedInput::Release();
    Step(2);
}

}  // namespace
}  // namespace bf::test
