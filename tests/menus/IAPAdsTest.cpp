// The coins-for-a-video panel as the scene builds it: what a watched, skipped, failed or missing video pays
// and says, and how the panel opens and closes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "menus/AdsComponent.h"
#include "menus/IAPAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ResultsScreens.h"
#include "screens/UINotify.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Runs the coins-for-a-video panel on a headless engine and checks the balance, the notice and the
// panel's state frame by frame. SetUp builds the panel between two plain siblings and subscribes
// to its ad component's completion, which writes the current frame into completedAt. Watch opens
// the panel and taps its button; the tests then step frames until the video is over and read the
// profile. Reward and outcome come from RemoteConfig and the AdsService mode, so a test changes
// them before it opens the panel.
class IAPAdsTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        AdsService::Initialize("test-game", false);
        Canvas& canvas = Canvas::Create(engine->ActiveScene(), "Canvas");
        // With one sibling on each side the panel sits at child index 1, so a move to the front
        // and back again can be told apart.
        RectTransform::Create("Behind", canvas.GetRectTransform());
        panel = &ResultsScreens::BuildIapAds(canvas.GetRectTransform());
        RectTransform::Create("Front", canvas.GetRectTransform());
        Step(2);
        completions =
            panel->GetComponent<AdsComponent>()->onCompleted.Subscribe([this] { completedAt = Frame(); });
    }
    void TearDown() override {
        completions.Reset();
        MenusFixture::TearDown();
    }
    static std::int64_t Frame() { return Time::FrameCount(); }
    std::string Notification() const { return panel->m_notify->m_message->GetText(); }
    // Opens the panel and presses its watch button through the pointer.
    void Watch() {
        panel->Show();
        // Taps count only once the fade in has ended; a press right after Show would be lost.
        Step(15);
        Tap(panel->m_buttonViewAds->GetGameObject().GetComponent<RectTransform>()->ScreenCenter());
    }

    IAPAds* panel = nullptr;
    Subscription completions;
    // Stays -1 until a video completes, which is what the waiting loops test for.
    std::int64_t completedAt = -1;
};

TEST_F(IAPAdsTest, AFinishedVideoPaysTheRemoteAmountOneRealSecondLaterAndSaysSo) {
    Profile::SetTotalPoint(30);
    Watch();
    ASSERT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Rewarded);
    while (completedAt < 0 && Frame() < 1000) Step();
    // The loop also ends at frame 1000, so this tells a completed video from a wait that ran out.
    ASSERT_GE(completedAt, 0);
    ASSERT_NE(engine->ActiveScene().Find("CoinBurst"), nullptr) << "the coin effect";

    Time::SetTimeScale(0);  // the payment waits on real time, so a paused game still gets it
    // Stops two frames short of the delay, where nothing may be paid or said yet; the three steps
    // below then cross it.
    Step(Frames(IAPAds::kPayDelaySeconds) - 2);
    EXPECT_EQ(Profile::TotalPoint(), 30);
    EXPECT_EQ(Notification(), "");
    Step(3);
    // 30 coins before plus the remote amount of 250.
    EXPECT_EQ(Profile::TotalPoint(), 280);
    EXPECT_EQ(Notification(), "You got 250 coins");
    Time::SetTimeScale(1);
    Step(Frames(IAPAds::kCoinEffectSeconds));
    EXPECT_EQ(engine->ActiveScene().Find("CoinBurst"), nullptr) << "gone after two seconds";
}

TEST_F(IAPAdsTest, AHugeRewardFillsTheBalanceToTheTopInsteadOfWrappingAround) {
    RemoteConfig::I().remoteData.iapViewAdsGetCoin = std::numeric_limits<int>::max();
    // Any balance above 0 makes the plain sum overflow an int; from 0 the maximum would just fit
    // and the test would prove nothing.
    Profile::SetTotalPoint(8);
    Watch();
    while (completedAt < 0 && Frame() < 1000) Step();
    Step(Frames(IAPAds::kPayDelaySeconds) + 2);
    EXPECT_EQ(Profile::TotalPoint(), std::numeric_limits<int>::max());
}

TEST_F(IAPAdsTest, AVideoThatIsSkippedFailsOrIsMissingPaysNothingAndSaysWhy) {
    struct Case {
        AdsMode mode;
        std::string message;
    };
    for (const Case& c : {Case{AdsMode::Skip, "Don't skip ads. Please try again"},
                          Case{AdsMode::Fail, "Ads has failed. Please try again"},
                          Case{AdsMode::NotReady, "Ads is not available"}}) {
        SCOPED_TRACE(c.message);
        AdsService::SetMode(c.mode);
        Profile::SetTotalPoint(30);
        Watch();
        // Two seconds more than the video lasts, which also covers the pay delay, so a wrong
        // payment would have arrived by now.
        Step(Frames(AdsService::kRewardedSeconds + 2));
        EXPECT_FALSE(AdsService::IsShowing());
        EXPECT_EQ(Notification(), c.message);
        EXPECT_EQ(Profile::TotalPoint(), 30);
        // The cases share one panel, so each closes it fully before the next opens it. Their
        // messages differ, so a text left from the case before cannot pass.
        panel->Hide();
        Step(15);
    }
}

TEST_F(IAPAdsTest, ThePanelOpensOnTopWithTheAmountAndGoesBackToItsPlace) {
    // Set after the panel was built: the text must take the amount when the panel opens.
    RemoteConfig::I().remoteData.iapViewAdsGetCoin = 75;
    Transform& t = panel->GetTransform();
    const int sibling = t.GetSiblingIndex();
    ASSERT_EQ(sibling, 1);
    EXPECT_EQ(panel->m_sibling, sibling);
    EXPECT_FALSE(panel->m_blurBg->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panel->m_canvasGroup->BlocksRaycasts());

    panel->Show();
    EXPECT_EQ(panel->m_textCoin->GetText(), "75");
    EXPECT_EQ(t.GetSiblingIndex(), t.Parent()->ChildCount() - 1);
    EXPECT_TRUE(panel->m_blurBg->GetGameObject().ActiveSelf());
    // Six frames are still inside the fade; the ten after them bring it to its end.
    Step(6);
    EXPECT_FALSE(panel->m_canvasGroup->Interactable()) << "input waits for the fade in";
    Step(10);
    EXPECT_FLOAT_EQ(panel->m_canvasGroup->Alpha(), 1);
    EXPECT_FLOAT_EQ(panel->m_blurBg->GetColor().a, 0.9f);
    EXPECT_FLOAT_EQ(panel->m_content->GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(panel->m_canvasGroup->Interactable());
    EXPECT_TRUE(panel->m_canvasGroup->BlocksRaycasts());

    Tap(panel->m_buttonClose->GetGameObject().GetComponent<RectTransform>()->ScreenCenter());
    Step(15);
    EXPECT_FLOAT_EQ(panel->m_canvasGroup->Alpha(), 0);
    EXPECT_FALSE(panel->m_canvasGroup->BlocksRaycasts());
    EXPECT_FALSE(panel->m_blurBg->GetGameObject().ActiveSelf());
    EXPECT_EQ(t.GetSiblingIndex(), sibling);
}

}  // namespace
}  // namespace bf::test
