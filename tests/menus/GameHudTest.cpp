// The menu HUD on a small hand-built bar: the gift-box button from exactly the configured size, the claim
// that pays everything in the box a second after the video (and names the configured size), the messages of
// the other video outcomes, and the total that follows the profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "menus/AdsComponent.h"
#include "menus/GameHud.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UINotify.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {
namespace {

// Wires a GameHud and an AdsComponent onto one object by hand and drives them through the ads
// events and the static Profile, with no video played. Setting points in the profile is enough to
// change the button and the total, with no frame in between. The payout runs on frame time, so its
// test counts steps on both sides of the second, while the other outcomes must leave the box as it
// was.
constexpr int kGiftBox = 100;

class GameHudTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The temporary directory is made before the engine starts and removed after it stops in
        // TearDown, so the engine's whole life falls within it.
        m_data = std::make_unique<TempDataDir>();
        EngineFixture::SetUp();
        // Moves the tweens on with each stepped frame, so Step also carries tweened motion
        // forward.
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        RemoteConfig::I().remoteData.maxPointInGifxbox = kGiftBox;

        RectTransform& screen = RectTransform::Create(Main(), "MenuHud");
        hud = &screen.GetGameObject().AddComponent<GameHud>();
        ads = &screen.GetGameObject().AddComponent<AdsComponent>();
        RectTransform& content = RectTransform::Create("Content", screen);
        hud->m_content = &content.GetGameObject();
        hud->m_buttonGiftbox =
            &RectTransform::Create("GiftBox", content).GetGameObject().AddComponent<Button>();
        hud->m_totalPointTMP = &RectTransform::Create("Total", content).GetGameObject().AddComponent<Text>();
        hud->m_gunBorder = &RectTransform::Create("Gun", content).GetGameObject().AddComponent<Image>();
        hud->m_gunCenter = &RectTransform::Create("GunCenter", content).GetGameObject().AddComponent<Image>();
        for (Button** button :
             {&hud->m_settingButton, &hud->m_gunShopButton, &hud->m_tileShopButton, &hud->m_iapAdsButton})
            *button = &RectTransform::Create("Button", content).GetGameObject().AddComponent<Button>();
        // CoinBurst() searches the scene for this name, so the two must stay the same.
        hud->m_effectCoin = {"CoinBurst", [](GameObject& go) { go.AddComponent<RectTransform>(); }};
        RectTransform& line = RectTransform::Create("Notify", content);
        hud->m_notify = &line.GetGameObject().AddComponent<UINotify>();
        hud->m_notify->m_rect = &line;
        hud->m_notify->m_canvasGroup = &line.GetGameObject().AddComponent<CanvasGroup>();
        hud->m_notify->m_message = &line.GetGameObject().AddComponent<Text>();
        Step();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        m_data.reset();
    }

    std::string Message() const { return hud->m_notify->m_message->GetText(); }
    bool CoinBurst() { return Main().Find("CoinBurst") != nullptr; }

    GameHud* hud = nullptr;
    AdsComponent* ads = nullptr;

  private:
    std::unique_ptr<TempDataDir> m_data;
};

TEST_F(GameHudTest, TheGiftBoxButtonShowsFromExactlyTheConfiguredSize) {
    EXPECT_FALSE(hud->IsGiftBoxShown());
    struct Case {
        int giftPoint;
        bool shown;
    };
    // With a size of 100, 99 hides the button while 100 and 101 show it. The final 0 comes after a
    // shown state, so it also checks that the button goes away again.
    for (const Case& c :
         {Case{kGiftBox - 1, false}, Case{kGiftBox, true}, Case{kGiftBox + 1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.giftPoint);
        Profile::SetGiftPoint(c.giftPoint);
        EXPECT_EQ(hud->IsGiftBoxShown(), c.shown);
    }
}

TEST_F(GameHudTest, AWatchedVideoPaysTheWholeBoxASecondLaterAndNamesTheConfiguredSize) {
    Profile::SetTotalPoint(40);
    // The box holds 350, more than the configured 100, to tell the two amounts apart: the total
    // must go from 40 to 390, while the message still says 100.
    Profile::SetGiftPoint(kGiftBox + 250);
    EXPECT_EQ(hud->m_totalPointTMP->GetText(), "40");
    ads->onCompleted.Invoke();
    Step(1);
    EXPECT_TRUE(CoinBurst());
    // At 60 frames a second this makes 59 frames since the event, just short of the payout; the
    // two steps after the check carry it past 60.
    Step(58);
    EXPECT_EQ(Profile::TotalPoint(), 40) << "paid only after a second";
    Step(2);
    EXPECT_EQ(Profile::TotalPoint(), 40 + kGiftBox + 250);
    EXPECT_EQ(Profile::GiftPoint(), 0);
    EXPECT_FALSE(hud->IsGiftBoxShown());
    EXPECT_EQ(hud->m_totalPointTMP->GetText(), std::to_string(40 + kGiftBox + 250));
    EXPECT_EQ(Message(), "You got " + std::to_string(kGiftBox) + " coins");
    // 61 frames have passed since the event, and 62 more make 123, just over the 120 of two
    // seconds.
    Step(62);
    EXPECT_FALSE(CoinBurst()) << "the effect is gone after two seconds";
}

TEST_F(GameHudTest, EveryOtherOutcomeSaysWhyNothingWasPaid) {
    Profile::SetGiftPoint(kGiftBox);
    struct Case {
        // A pointer, so that Invoke reaches the listeners on the component's own event.
        Event<>* event;
        const char* message;
    };
    for (const Case& c : {Case{&ads->onFailed, "Ads has failed. Please try again"},
                          Case{&ads->onAdsNotReady, "Ads is not available"},
                          Case{&ads->onSkipped, "Don't skip ads. Please try again"}}) {
        SCOPED_TRACE(c.message);
        c.event->Invoke();
        EXPECT_EQ(Message(), c.message);
        // Ninety frames are a second and a half, longer than the delay of a payout, so a payment
        // wrongly started by this outcome would show in the checks below.
        Step(90);
        EXPECT_EQ(Profile::GiftPoint(), kGiftBox);
        EXPECT_TRUE(hud->IsGiftBoxShown());
    }
}

}  // namespace
}  // namespace bf::test
