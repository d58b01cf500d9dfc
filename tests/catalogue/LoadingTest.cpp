// Loading: the percentage text, the end of a download, and the overlay's hide and notification timing.
#include "catalogue/Loading.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/catalogue/SongFixture.h"

namespace bf {
namespace {

// Each row pins one rule of the text: 0.999 gives 99 and 0.475 gives 47 because the fraction is
// dropped, not rounded, while 1.3 and -2 are held to 100 and 0.
TEST(LoadingText, ShowsWholePercentsTruncatedAndKeptWithinTheBar) {
    const struct {
        float fill;
        const char* text;
    } cases[] = {{0, "Loading ... 0 %"},      {0.5f, "Loading ... 50 %"}, {0.999f, "Loading ... 99 %"},
                 {1.3f, "Loading ... 100 %"}, {-2, "Loading ... 0 %"},    {0.475f, "Loading ... 47 %"}};
    // The fill is streamed into the failure message so that a failing row can be told from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(Loading::PercentText(c.fill), c.text) << c.fill;
}

// Builds the overlay by hand and assigns the component pointers directly. A pointer field that
// Loading starts to use in these paths has to be wired up in SetUp as well.
class LoadingTest : public test::SongFixture {
  protected:
    void SetUp() override {
        SongFixture::SetUp();
        Canvas& canvas = Canvas::Create(Main(), "Canvas");
        RectTransform& overlay = RectTransform::Create("Loading", canvas.GetRectTransform());
        loading = &overlay.GetGameObject().AddComponent<Loading>();
        group = &overlay.GetGameObject().AddComponent<CanvasGroup>();
        // Starts transparent so that Show has a fade to run; tests that begin with a visible
        // overlay set the alpha to 1 themselves.
        group->SetAlpha(0);
        loading->m_canvasGroup = group;
        RectTransform& bar = RectTransform::Create("Bar", overlay);
        loading->m_progress = &bar.GetGameObject().AddComponent<Image>();
        loading->m_bar = &bar.GetGameObject();
        RectTransform& percent = RectTransform::Create("Percent", overlay);
        loading->m_textPercent = &percent.GetGameObject().AddComponent<Text>();
        notify = &RectTransform::Create("Notify", overlay);
        loading->m_notify = notify;
        loading->m_canvasGroupNotify = &notify->GetGameObject().AddComponent<CanvasGroup>();
        loading->m_textNotify = &notify->GetGameObject().AddComponent<Text>();
        loading->m_textNotify->SetText("Check your connection");
    }
    // Frames until `done` holds, at most `limit`; -1 if it never did.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        // Steps before it checks, so the smallest result is 1, even for a condition that already
        // holds. The -1 of a timeout falls outside the ranges the callers expect, so it fails
        // their check.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (done()) return frame;
        }
        return -1;
    }

    Loading* loading = nullptr;
    CanvasGroup* group = nullptr;
    RectTransform* notify = nullptr;
};

TEST_F(LoadingTest, ShowFadesInBlocksTouchesAndThenCallsBack) {
    // A non-zero fill beforehand makes the reset by Show observable.
    loading->UpdatePercent(0.7f);
    int calls = 0;
    loading->Show([&] { ++calls; });
    // No frame has been stepped yet, so the reset and the touch blocking must happen inside Show
    // itself, not during the fade.
    EXPECT_EQ(loading->m_progress->FillAmount(), 0);
    EXPECT_EQ(loading->m_textPercent->GetText(), "Loading ... 0 %");
    EXPECT_TRUE(group->BlocksRaycasts());
    const int frames = FramesUntil([&] { return calls > 0; });
    // The tests count time in frames of 1/60 s: 0.2 s is 12 frames, with one frame of tolerance
    // for where the fade ends.
    EXPECT_NEAR(frames, 12, 1) << "0.2 s";
    EXPECT_EQ(group->Alpha(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(LoadingTest, TheEndOfADownloadRunsTheBarFullAndHidesAfterTheDelay) {
    loading->UpdatePercent(0.475f);
    group->SetAlpha(1);
    loading->HideAfterDownloadFinished(1);
    // The frame counts add up: about 30 frames fill the bar, and the wait for the touches to be
    // released counts on from there, so 30 more make the 60 frames of the 1 s delay.
    EXPECT_NEAR(FramesUntil([&] { return loading->m_progress->FillAmount() == 1; }), 30, 1) << "0.5 s";
    EXPECT_EQ(loading->m_textPercent->GetText(), "Loading ... 100 %");
    // A full bar does not release the screen; touches stay blocked until the delay has run out.
    EXPECT_TRUE(group->BlocksRaycasts());
    EXPECT_NEAR(FramesUntil([&] { return !group->BlocksRaycasts(); }), 30, 1) << "hidden 1 s after the call";
    // The match's prompt shows through the fade: the full bar and its "100 %" are gone before it starts.
    EXPECT_GT(group->Alpha(), 0.9f);
    EXPECT_FALSE(loading->m_textPercent->GetGameObject().ActiveSelf());
    EXPECT_FALSE(loading->m_bar->ActiveSelf());
    EXPECT_NEAR(FramesUntil([&] { return group->Alpha() == 0; }), 30, 1) << "faded out over 0.5 s";

    // The overlay is reused, so Show has to switch the text and bar back on after the hide turned
    // them off.
    loading->Show();
    EXPECT_TRUE(loading->m_textPercent->GetGameObject().ActiveSelf());
    EXPECT_TRUE(loading->m_bar->ActiveSelf());
    EXPECT_EQ(loading->m_textPercent->GetText(), "Loading ... 0 %");
}

TEST_F(LoadingTest, AShowCancelsAHideStillPendingFromTheLoadBefore) {
    group->SetAlpha(1);
    loading->Hide(1.5f);
    // The hide is due after 90 frames. Showing at frame 30 and stepping 200 more goes well past
    // that point and a 30-frame fade, so a hide that survived would be seen.
    Step(30);
    loading->Show();
    Step(200);
    EXPECT_EQ(group->Alpha(), 1);
    EXPECT_TRUE(group->BlocksRaycasts());
}

TEST_F(LoadingTest, HideWaitsInRealTimeAndForceHideDoesNotWait) {
    group->SetAlpha(1);
    // With the scale at 0 a delay measured in game time would never end, and FramesUntil would
    // return -1.
    Time::SetTimeScale(0);
    loading->Hide(1);
    EXPECT_NEAR(FramesUntil([&] { return !group->BlocksRaycasts(); }), 60, 1) << "the game clock is stopped";
    EXPECT_FALSE(group->Interactable());
    // The scale is set through a static call, not on the overlay, so it is put back before the
    // remaining steps.
    Time::SetTimeScale(1);

    loading->Show();
    // 20 frames outlast the 12-frame fade-in, so ForceHide starts from a fully shown overlay.
    Step(20);
    loading->ForceHide();
    // Checked without a step in between: input is released within the call, and only the alpha
    // takes time.
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_FALSE(group->Interactable());
    EXPECT_NEAR(FramesUntil([&] { return group->Alpha() == 0; }), 30, 1) << "faded out over 0.5 s";
}

TEST_F(LoadingTest, ANotificationPlayedAgainStartsOverFromTheBottom) {
    loading->PlayNotifyText();
    EXPECT_EQ(loading->m_textNotify->GetText(), "Check your connection")
        << "no text keeps the configured one";
    // Leaves the first run under way and well above the bottom, so the restart has a position to
    // reset.
    Step(40);
    EXPECT_GT(notify->AnchoredPosition().y, 50);
    loading->PlayNotifyText("Download failed");
    EXPECT_EQ(loading->m_textNotify->GetText(), "Download failed");
    // Position and alpha must be back at their start before the next frame, or the new text would
    // first appear where the old one had got to.
    EXPECT_EQ(notify->AnchoredPosition().y, 0);
    EXPECT_EQ(loading->m_canvasGroupNotify->Alpha(), 0);
    Step(30);
    EXPECT_NEAR(notify->AnchoredPosition().y, 100, 0.01);
    EXPECT_NEAR(loading->m_canvasGroupNotify->Alpha(), 1, 0.01);
    // 30 and 90 frames make 120, which is 2 s counted from the second call, not from the first.
    Step(90);
    EXPECT_NEAR(loading->m_canvasGroupNotify->Alpha(), 0, 0.01) << "gone after 2 s";
}

}  // namespace
}  // namespace bf
