// Timer: the countdown's display, its fill, when the home button comes up and when it stops.
#include "catalogue/Timer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

// Tests the countdown from two sides: the static formatter on its own, then a Timer in a small
// scene advanced frame by frame. The formatter rounds halves up, so 2.5 reads "3" where rounding
// to even would give "2", and a slightly negative remainder reads "0" with no sign. The fixture
// rebuilds the scene before each test, and the countdown stays at 5 until Run is called.
TEST(TimerFormat, ShowsWholeSecondsRoundedAndNeverMinusZero) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{5, "5"}, {4.99f, "5"}, {3.5f, "4"}, {3.49f, "3"}, {2.5f, "3"}, {0.4f, "0"}, {-0.01f, "0"}};
    for (const auto& c : cases) EXPECT_EQ(Timer::FormatSeconds(c.seconds), c.text) << c.seconds;
}

class TimerTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas& canvas = Canvas::Create(Main(), "Canvas");
        RectTransform& rect = RectTransform::Create("Timer", canvas.GetRectTransform());
        fill = &rect.GetGameObject().AddComponent<Image>();
        // The image is already on this object when the timer is added. The fixture never assigns
        // fillImg, so the later check on it shows that the timer finds the image itself.
        timer = &rect.GetGameObject().AddComponent<Timer>();
        timer->timeText = &RectTransform::Create("Text", rect).GetGameObject().AddComponent<Text>();
        home = &RectTransform::Create("Home", canvas.GetRectTransform()).GetGameObject();
        home->SetActive(false);
        timer->m_buttonHome = home;
    }

    Image* fill = nullptr;
    Timer* timer = nullptr;
    GameObject* home = nullptr;
};

TEST_F(TimerTest, CountsDownOnlyOnceRunAndBringsUpHomeWhenItReadsThree) {
    Step(30);
    EXPECT_EQ(timer->fillImg, fill) << "the image on the same object";
    EXPECT_FLOAT_EQ(timer->time, 5) << "nothing runs the countdown but Run";
    timer->Run();
    int homeFrame = -1;
    int frames = 0;
    // The 600-frame cap is about twice the expected 301, so a timer that never clears its flag
    // fails the checks below instead of hanging the test.
    while (timer->isRunTimer && frames < 600) {
        Step();
        ++frames;
        // The last frame can take the time slightly below zero, while the fill stops at 0, hence
        // the clamp before dividing by the 5 s total.
        EXPECT_NEAR(fill->FillAmount(), std::max(timer->time, 0.0f) / 5, 1e-5f);
        if (homeFrame < 0 && home->ActiveSelf()) homeFrame = frames;
    }
    // Home comes up on the first frame whose display reads 3 — the remaining time rounds to 3 from 3.5 s on.
    EXPECT_NEAR(homeFrame, 90, 1) << "1.5 s into a 5 s countdown";
    EXPECT_EQ(timer->timeText->GetText(), "0");
    EXPECT_NEAR(frames, 301, 1) << "the frame after it ran out clears the flag";
    EXPECT_FALSE(timer->isRunTimer);
    EXPECT_TRUE(home->ActiveSelf()) << "it stays up";
}

}  // namespace
}  // namespace bf
