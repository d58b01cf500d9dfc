// The timing screen: the measure (median distance of the taps to the clicks, double taps and outliers
// dropped, at least eight taps), the words it shows, and a round played on the pad through the pointer
// that sets the latency, which the settings then show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Profile.h"
#include "menus/Calibration.h"
#include "menus/Setting.h"
#include "menus/UI.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ShopScreens.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Feeds made-up tap times to Calibration's static measure, then plays a round on screens built by
// ShopScreens and follows the result into Profile and the settings text. The measure tests need no
// engine: tap times are plain seconds laid on the click grid of kFirst and kP. The screen test
// depends on its order: the settings open the calibration, the taps give an offset, and applying
// it closes the screen and stores the snapped value.
constexpr double kP = Calibration::kPeriod, kFirst = Calibration::kFirstClick;

// One tap per click from the first, at the given distances from their clicks.
std::vector<double> Taps(const std::vector<double>& errors) {
    std::vector<double> taps;
    for (std::size_t i = 0; i < errors.size(); ++i)
        taps.push_back(kFirst + kP * static_cast<double>(i) + errors[i]);
    return taps;
}

TEST(CalibrationMeasure, TheMedianOfTheTapsWithoutDoubleTapsAndOutliers) {
    struct Case {
        const char* what;
        std::vector<double> taps;
        std::optional<float> offset;
        int accepted;
    };
    // Sixteen taps in pairs 50 ms apart: counting the second of each pair would lift the median
    // above 0.035 and the accepted count past 8.
    std::vector<double> doubled;
    for (double t : Taps({.03, .04, .035, .03, .04, .035, .035, .035})) {
        doubled.push_back(t);
        doubled.push_back(t + 0.05);  // a bounce of the finger
    }
    // Sorted, the first list is .03, .03, four times .035, .04, .04, so its median is .035. The
    // count tells two failures apart: seven taps end with 0 accepted, while eight taps with the
    // .25 outlier come down to 7, one short of the minimum.
    const std::vector<Case> cases = {
        {"steady late taps", Taps({.03, .04, .035, .03, .04, .035, .035, .035}), 0.035f, 8},
        {"early taps", Taps({-.02, -.025, -.015, -.02, -.02, -.02, -.025, -.015}), -0.02f, 8},
        {"double taps count once", doubled, 0.035f, 8},
        {"a wild tap is dropped", Taps({.03, .04, .25, .035, .03, .04, .035, .035, .035}), 0.035f, 8},
        {"seven taps are not enough", Taps({.03, .04, .035, .03, .04, .035, .035}), std::nullopt, 0},
        {"eight with one wild leave seven", Taps({.03, .04, .25, .035, .03, .04, .035, .035}), std::nullopt,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No real count is -1, so the check below also proves that the count is written when no
        // offset comes back.
        int accepted = -1;
        const auto offset = Calibration::MedianOffset(c.taps, kP, kFirst, &accepted);
        ASSERT_EQ(offset.has_value(), c.offset.has_value());
        if (offset) {
            EXPECT_NEAR(*offset, *c.offset, 1e-4f);
        }
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST(CalibrationMeasure, WordsAndSteps) {
    EXPECT_EQ(Calibration::Explain(0.035f), "Beats will appear 35 ms later");
    EXPECT_EQ(Calibration::Explain(-0.035f), "Beats will appear 35 ms earlier");
    EXPECT_EQ(Calibration::Explain(0), "Beats will appear right on the music");
    // Both go to the nearest 5 ms step: cutting off would turn 0.0337 into 0.030, and rounding
    // down would turn -0.0212 into -0.025.
    EXPECT_FLOAT_EQ(Calibration::Snap(0.0337f), 0.035f);
    EXPECT_FLOAT_EQ(Calibration::Snap(-0.0212f), -0.02f);
}

class CalibrationTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        Scene& scene = engine->ActiveScene();
        scene.CreateObject("Camera").AddComponent<Camera>().SetOrthographicSize(5);
        Canvas& canvas = Canvas::Create(scene, "Canvas");
        setting = &ShopScreens::BuildSetting(canvas.GetRectTransform());
        calibration = &ShopScreens::BuildCalibration(canvas.GetRectTransform());
        auto& ui = canvas.GetGameObject().AddComponent<UI>();
        ui.setting = setting;
        ui.calibration = calibration;
        Step(2);
    }
    static Vec2 CenterOf(const Component& c) {
        return c.GetGameObject().GetComponent<RectTransform>()->ScreenCenter();
    }
    Setting* setting = nullptr;
    Calibration* calibration = nullptr;
};

TEST_F(CalibrationTest, TappingAlongOnThePadSetsTheLatencyTheSettingsShow) {
    setting->Show();
    Step(Frames(0.3f));
    Tap(CenterOf(*setting->m_buttonCalibrate));
    Step(Frames(0.3f));
    ASSERT_TRUE(calibration->IsShown());
    EXPECT_FALSE(calibration->m_buttonApply->IsInteractable()) << "nothing measured yet";

    // A player who hears each click some 40 ms after the track plays it.
    const Vec2 pad = CenterOf(*calibration->m_tapArea);
    // Nine taps leave one to spare over the eight needed. Each wait stops about a frame before the
    // wanted moment, and the limit of 120 frames ends it if the track time stands still.
    for (int click = 0; click < 9; ++click) {
        const double at = kFirst + kP * click + 0.04;
        for (int i = 0; i < 120 && calibration->TrackTime() < at - 1.0 / 60; ++i) Step();
        Tap(pad);
    }
    ASSERT_TRUE(calibration->Offset());
    // Taps land on whole frames of about 16.7 ms, so the tolerance is a little over one frame, and
    // the expected latency is taken from the measured offset instead of from 0.04.
    EXPECT_NEAR(*calibration->Offset(), 0.04f, 0.02f);
    const float expected = Calibration::Snap(*calibration->Offset());
    EXPECT_EQ(calibration->m_resultText->GetText(), Calibration::Explain(expected));

    Tap(CenterOf(*calibration->m_buttonApply));
    Step(Frames(0.3f));
    EXPECT_FALSE(calibration->IsShown());
    EXPECT_FLOAT_EQ(Profile::Latency(), expected);
    EXPECT_EQ(setting->m_valueLatencyText->GetText(), Setting::FormatLatency(expected));
}

}  // namespace
}  // namespace bf::test
