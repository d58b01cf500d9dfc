// The results and revive screen as the scene builds it, on its own: the point split and finish types at
// their boundaries, the revive countdown, the stars, the claim and its payouts, the advertisement bonus and
// the other buttons. Timings are counted in frames of 1/60 s; delayed steps start on the frame after the
// call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "menus/DisplayAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/ResultsScreens.h"
#include "screens/GunFinish.h"
#include "screens/UINotify.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Drives the results and revive screen by tapping its buttons and stepping frames, then checks
// what is visible, what the profile stores and which events were raised. SetUp builds the screen
// with its advertising and subscribes counters to the screen's events. A test enters through
// OpenResult, which goes straight to the results, or OpenReviveOffer, which starts the countdown,
// and calls Close before opening the screen again. No match controller listens here, so a test
// that needs its answer, such as a video or its outcome, makes that call itself.
bool Shown(const Component* c) {
    return c && c->GetGameObject().ActiveInHierarchy();
}
// Null counts as hidden, so a missing object fails an EXPECT_TRUE but passes an EXPECT_FALSE.
bool Shown(const GameObject* o) {
    return o && o->ActiveInHierarchy();
}

class GunFinishTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        Canvas& canvas = Canvas::Create(engine->ActiveScene(), "Canvas");
        finish = &ResultsScreens::BuildResults(canvas.GetRectTransform());
        ads = &ResultsScreens::BuildDisplayAds(engine->ActiveScene().CreateObject("Services"));
        Step(2);
        // Chances are counted, never shown: no interstitial covers the screen in these tests.
        ads->m_NumberToShow = 1000;
        // Zeroed after the first two frames, so the tests can compare the count with exact numbers
        // from their own first chance on.
        ads->m_Count = 0;
        Step(15);
        song.key = "song";
        song.name = "Song Name";
        song.author = "Artist";
        // The handlers capture this and the events belong to the class, not to one screen, so the
        // subscriptions are kept in m_events and dropped in TearDown before the fixture goes.
        m_events.push_back(GunFinish::onClaimPointAndBackToMenu.Subscribe([this] { ++claimed; }));
        m_events.push_back(GunFinish::onReplay.Subscribe([this] { ++replayed; }));
        m_events.push_back(GunFinish::onContinue.Subscribe([this] { ++continued; }));
        m_events.push_back(GunFinish::onShowAdsForMoreMoney.Subscribe([this] { ++moreMoney; }));
        // The game scene routes the screen's interstitial chance to the advertising.
        m_events.push_back(GunFinish::onShowAds.Subscribe([this] { ads->ShowAds(); }));
    }
    void TearDown() override {
        m_events.clear();
        MenusFixture::TearDown();
    }

    // The result of a finished song, as the match controller opens it.
    void OpenResult(int points, int stars = 0) {
        finish->SetData(points, stars, song);
        // Declining before Show takes the same step the countdown takes at zero, so the screen
        // opens on the results and not on the revive offer.
        finish->NoThanksButton();
        finish->Show();
        Step(15);  // faded in, taking input
    }
    // The revive offer after running out of health.
    void OpenReviveOffer(int points, int stars = 0) {
        finish->SetData(points, stars, song);
        finish->Show();
        // No frame is stepped here, so the caller's first Step is also the first frame of the
        // countdown.
        finish->SetIsRunTimer(true);
    }
    // The 15 frames let the fade out finish, so the next opening starts from a hidden screen.
    void Close() {
        finish->Hide();
        Step(15);
    }
    // A fatal assertion leaves this helper but not the calling test, so after a hidden button the
    // test runs on without the tap.
    void Press(Button* button) {
        ASSERT_TRUE(Shown(button)) << button->GetGameObject().Name() << " is hidden";
        Tap(button->GetGameObject().GetComponent<RectTransform>()->ScreenCenter());
    }
    // Names come back in the fixed order of the loop, not in the order of appearance, so expected
    // lists must follow it: home, large get-now, more points, small get-now.
    std::vector<std::string> ClaimButtons() const {
        std::vector<std::string> shown;
        for (Button* b : {finish->m_buttonHome, finish->m_buttonGetNowLarge, finish->m_buttonAdsForMorePoint,
                          finish->m_buttonGetNowMini}) {
            if (Shown(b)) shown.push_back(b->GetGameObject().Name());
        }
        return shown;
    }
    int EffectsShown() const {
        int n = 0;
        for (GameObject* e : finish->m_listEffectStar) n += Shown(e) ? 1 : 0;
        return n;
    }

    GunFinish* finish = nullptr;
    DisplayAds* ads = nullptr;
    Song song;
    // The claimed counter rises for a paid claim and for the home button alike, as both raise the
    // same event.
    int claimed = 0, replayed = 0, continued = 0, moreMoney = 0;

  private:
    std::vector<Subscription> m_events;
};

using Names = std::vector<std::string>;

// The player's part is a fifth rounded down and the gift box takes the rest, so no point is lost:
// 19 gives 3 and 16. The finish type follows the gift box's part and not the total: up to 15 is
// Home, 16 to 50 is GetNow and from 51 it is Full. The cases sit on both sides of each limit, 18
// against 19 points and 62 against 63.
TEST_F(GunFinishTest, PointsSplitAFifthToThePlayerAndTheGiftBoxDecidesTheClaimButtons) {
    struct Case {
        int points, player, giftBox;
        FinishType type;
        Names buttons;
    };
    const Names home{"HomeButton"}, getNow{"GetNowLargeButton"}, full{"MorePointsButton"};
    for (const Case& c :
         {Case{0, 0, 0, FinishType::Home, home}, Case{4, 0, 4, FinishType::Home, home},
          Case{5, 1, 4, FinishType::Home, home}, Case{18, 3, 15, FinishType::Home, home},
          Case{19, 3, 16, FinishType::GetNow, getNow}, Case{23, 4, 19, FinishType::GetNow, getNow},
          Case{62, 12, 50, FinishType::GetNow, getNow}, Case{63, 12, 51, FinishType::Full, full}}) {
        SCOPED_TRACE(c.points);
        OpenResult(c.points);
        EXPECT_EQ(finish->PointForPlayer(), c.player);
        EXPECT_EQ(finish->PointInGiftBox(), c.giftBox);
        EXPECT_EQ(finish->m_pointForPlayerText->GetText(), std::to_string(c.player));
        EXPECT_EQ(finish->m_pointInGiftBoxText->GetText(), std::to_string(c.giftBox));
        EXPECT_EQ(finish->GetFinishType(), c.type);
        EXPECT_EQ(ClaimButtons(), c.buttons);
        EXPECT_TRUE(Shown(finish->m_buttonReplay));
        EXPECT_TRUE(Shown(finish->m_toggleFavorite));
        Close();
    }
}

TEST_F(GunFinishTest, AFullGiftBoxOffersTheSmallGetNowTwoSecondsAfterTheMorePointsButton) {
    OpenResult(63);  // already 15 frames into the delay
    // The 15 frames of OpenResult count towards the delay, so this stops at frame 118 of 120, and
    // the next three frames cross the limit.
    Step(Frames(2) - 15 - 2);
    EXPECT_EQ(ClaimButtons(), Names{"MorePointsButton"});
    Step(3);
    EXPECT_EQ(ClaimButtons(), (Names{"MorePointsButton", "GetNowMiniButton"}));
}

// The number shown is the time left rounded to the nearest second, not rounded up: 3.58 s reads 4
// while 3.38 s reads 3. The no-thanks button follows that number, so it appears at about 3.5 s
// left.
TEST_F(GunFinishTest, TheRevivePanelCountsDownOfferingNoThanksFromThreeAndRunsItOnceAtZero) {
    OpenReviveOffer(23, 2);
    Step();
    EXPECT_TRUE(Shown(finish->m_waitingContent));
    EXPECT_FALSE(Shown(finish->m_doneContent));
    EXPECT_EQ(finish->m_timeText->GetText(), "5");
    EXPECT_FALSE(Shown(finish->m_buttonNoThanks));

    // With the single frame before it this makes 85 frames, or 1.42 s of the five.
    Step(Frames(1.4f));  // 3.58 s left
    EXPECT_EQ(finish->m_timeText->GetText(), "4");
    EXPECT_FALSE(Shown(finish->m_buttonNoThanks));
    Step(Frames(0.2f));  // 3.38 s left
    EXPECT_EQ(finish->m_timeText->GetText(), "3");
    EXPECT_TRUE(Shown(finish->m_buttonNoThanks));
    EXPECT_NEAR(finish->m_timerIcon->FillAmount(), 3.38f / 5, 0.01f);

    // 187 frames have now run, which leaves 1.88 s.
    Step(Frames(1.5f));  // on "2" the button stays
    EXPECT_EQ(finish->m_timeText->GetText(), "2");
    EXPECT_TRUE(Shown(finish->m_buttonNoThanks));
    EXPECT_EQ(ads->m_Count, 0);

    // This brings the total to 309 frames, or 5.15 s, just past the end of the countdown.
    Step(Frames(2) + 2);
    EXPECT_FALSE(finish->IsRunTimer());
    EXPECT_FALSE(Shown(finish->m_waitingContent));
    EXPECT_TRUE(Shown(finish->m_doneContent));
    // 23 points leave 19 for the gift box, which makes the finish type GetNow.
    EXPECT_EQ(ClaimButtons(), Names{"GetNowLargeButton"});
    // Three more seconds would expose a second run at zero, through another interstitial chance or
    // another round of stars.
    Step(Frames(3));
    EXPECT_EQ(ads->m_Count, 1) << "no-thanks ran exactly once: one interstitial chance";
    EXPECT_EQ(EffectsShown(), 2) << "and one star animation";
    EXPECT_EQ(finish->m_timeText->GetText(), "0");
}

TEST_F(GunFinishTest, TheCountdownHoldsWhileAVideoCoversTheScreen) {
    AdsService::Initialize("test-game", false);
    OpenReviveOffer(0);
    // The offer opens without stepping, so the screen gets a second to fade in before it is
    // tapped.
    Step(Frames(1));
    Press(finish->m_buttonContinue);
    EXPECT_EQ(continued, 1);
    // The match controller answers with the revive video; here the test plays it.
    AdsService::Show(AdsService::kRewardedPlacement, nullptr);
    // Read after the video has started, so the frames spent on the tap do not count against the
    // hold.
    const float left = finish->time;
    Step(Frames(AdsService::kRewardedSeconds) - 10);
    EXPECT_FLOAT_EQ(finish->time, left);
    EXPECT_TRUE(Shown(finish->m_waitingContent));
    // The video has 10 frames left, so about 50 of these 60 frames run with the screen uncovered
    // and the countdown moving.
    Step(Frames(1));
    ASSERT_FALSE(AdsService::IsShowing());
    EXPECT_LT(finish->time, left) << "and runs on once the video is over";
}

TEST_F(GunFinishTest, StarsLandOneAfterAnotherEachWithItsEffectAndFireworks) {
    OpenResult(19, 3);  // the animation waits 0.5 s, then stars land 0.1, 0.4 and 0.7 s later plus 0.46 s
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(finish->m_listStars[i]->GetTransform().LocalScale().x, 0);
    // The fireworks are already there before the first star lands.
    ASSERT_NE(engine->ActiveScene().Find("Firework"), nullptr);
    // The first star lands 1.06 s after opening. The 15 frames already stepped are taken off and
    // two are added as a margin, and that margin carries over to the 0.3 s steps below.
    Step(Frames(0.5f + 0.1f + 0.46f) - 15 + 2);
    EXPECT_EQ(EffectsShown(), 1);
    EXPECT_FLOAT_EQ(finish->m_listStars[0]->GetTransform().LocalScale().x, 1);
    Step(Frames(0.3f));
    EXPECT_EQ(EffectsShown(), 2);
    Step(Frames(0.3f));
    EXPECT_EQ(EffectsShown(), 3);
    EXPECT_FLOAT_EQ(finish->m_listStars[2]->GetTransform().LocalScale().x, 1);
    Step(Frames(2));
    EXPECT_EQ(engine->ActiveScene().Find("Firework"), nullptr) << "the fireworks go after 3 s";

    // Closing must clear stars and effects, or the opening without stars that follows would still
    // show the old ones.
    Close();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Shown(finish->m_listStars[i]));
    EXPECT_EQ(EffectsShown(), 0);
    OpenResult(19, 0);
    EXPECT_EQ(engine->ActiveScene().Find("Firework"), nullptr) << "no stars, no fireworks";
    Step(Frames(2));
    EXPECT_EQ(EffectsShown(), 0);
}

// Points are stored when their icons land, not when the button is pressed. The player's part lands
// 1.3 s after the press and the gift box's 0.5 s later, at 1.8 s, while the return event waits for
// 2.3 s. The steps stop on both sides of these moments.
TEST_F(GunFinishTest, ClaimingFliesThePointsPaysEachPartOnLandingAndReturnsAfterTheWaitingTime) {
    Profile::SetTotalPoint(100);
    Profile::SetGiftPoint(10);
    OpenResult(30);  // 6 for the player, 24 for the gift box
    Press(finish->m_buttonGetNowLarge);
    EXPECT_TRUE(finish->IsClaiming());
    EXPECT_EQ(ClaimButtons(), Names{});
    EXPECT_FALSE(Shown(finish->m_buttonReplay));
    EXPECT_FALSE(Shown(finish->m_toggleFavorite));
    EXPECT_FLOAT_EQ(finish->WaitingTime(), 1.5f + 0.8f) << "the player's flight counts, the gift box's not";
    for (RectTransform* icon : finish->m_listPointForPlayer) EXPECT_TRUE(Shown(icon));

    Step(Frames(1.0f));  // the first icons are still flying
    EXPECT_EQ(Profile::TotalPoint(), 100);
    Step(Frames(0.4f));  // the last player icon lands at 0.3 + 1.0 s
    EXPECT_EQ(Profile::TotalPoint(), 106);
    EXPECT_EQ(finish->m_pointForPlayerText->GetText(), "0");
    EXPECT_EQ(finish->m_pointText->GetText(), "106");
    for (RectTransform* icon : finish->m_listPointForPlayer) EXPECT_FALSE(Shown(icon));
    EXPECT_EQ(Profile::GiftPoint(), 10);
    Step(Frames(0.5f));  // the gift box's flight started 0.5 s later
    EXPECT_EQ(Profile::GiftPoint(), 34);
    EXPECT_EQ(finish->m_pointInGiftBoxText->GetText(), "0");
    EXPECT_EQ(claimed, 0);
    // The steps since the press now add up to two frames short of 2.3 s, and the next four cross
    // it.
    Step(Frames(0.4f) - 2);
    EXPECT_EQ(claimed, 0);
    Step(4);
    EXPECT_EQ(claimed, 1);
    EXPECT_FALSE(finish->IsClaiming());
    // Three idle seconds show that neither payment nor the return event comes a second time.
    Step(Frames(3));
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(Profile::TotalPoint(), 106);
    EXPECT_EQ(Profile::GiftPoint(), 34);
}

// The bonus and the claim run one after the other. The 200 points are stored at once, their flight
// takes 2.3 s, and then the normal claim of 12 and 51 starts by itself. Its own wait is 3.1 s, the
// 2.3 s plus another 0.8 s for the player's flight.
TEST_F(GunFinishTest, TheAdvertisementBonusPaysTwoHundredAtOnceAndClaimsTwoPointThreeSecondsLater) {
    Profile::SetTotalPoint(0);
    Profile::SetGiftPoint(0);
    OpenResult(63);
    Press(finish->m_buttonAdsForMorePoint);
    EXPECT_EQ(moreMoney, 1);
    EXPECT_EQ(Profile::TotalPoint(), 0) << "the match controller plays the video first";

    // Stands in for the match controller reporting that the video was watched to its end.
    finish->OnAdsForMoreMoneySucess();
    EXPECT_EQ(Profile::TotalPoint(), 200) << "before any icon has landed";
    EXPECT_EQ(ClaimButtons(), Names{});
    EXPECT_FALSE(Shown(finish->m_buttonReplay));
    EXPECT_FLOAT_EQ(finish->WaitingTime(), 2.3f);
    // Stops two frames before the claim is due, so WaitingTime still holds the bonus's value.
    Step(Frames(2.3f) - 2);
    EXPECT_FLOAT_EQ(finish->WaitingTime(), 2.3f) << "the claim has not started";
    EXPECT_EQ(Profile::TotalPoint(), 200);
    Step(3);
    EXPECT_FLOAT_EQ(finish->WaitingTime(), 3.1f) << "the claim started and flies the player's points";
    Step(Frames(3.1f) - 3);
    EXPECT_EQ(claimed, 0);
    // The bonus of 200 plus the player's 12 of the 63 points; the bonus adds nothing to the gift
    // box.
    EXPECT_EQ(Profile::TotalPoint(), 212);
    EXPECT_EQ(Profile::GiftPoint(), 51);
    Step(4);
    EXPECT_EQ(claimed, 1);
}

TEST_F(GunFinishTest, HomeAndReplayPayNothingAndRaiseTheirEvents) {
    Profile::SetTotalPoint(5);
    OpenResult(10);
    Press(finish->m_buttonHome);
    // The event comes with the press itself, without the waiting time of a paid claim.
    EXPECT_EQ(claimed, 1);
    EXPECT_FALSE(Shown(finish->m_buttonHome));
    EXPECT_FALSE(Shown(finish->m_buttonReplay));
    // Longer than a claim's flights and wait, so a payment started by mistake would have landed by
    // now.
    Step(Frames(3));
    EXPECT_EQ(Profile::TotalPoint(), 5);
    EXPECT_EQ(Profile::GiftPoint(), 0);
    Close();

    OpenResult(30);
    Press(finish->m_buttonReplay);
    EXPECT_EQ(replayed, 1);
    EXPECT_EQ(ClaimButtons(), Names{});
    EXPECT_FALSE(Shown(finish->m_toggleFavorite));
    Step(Frames(3));
    EXPECT_EQ(Profile::TotalPoint(), 5);
}

// The profile starts with three stars, so a result of one star must not lower them, yet it still
// marks the song as completed. The toggle is set from the profile when the screen opens, and
// tapping it writes the change back.
TEST_F(GunFinishTest, SetDataSavesTheBestStarsAndCompletionAndTheToggleFollowsTheFavourite) {
    Profile::SetStarMode("song", Mode::Normal, 3);
    Profile::SetFavorite("song", true);
    OpenResult(10, 1);
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Normal), 3) << "the best is kept";
    EXPECT_TRUE(Profile::GetCompletedMode("song", Mode::Normal));
    EXPECT_EQ(finish->m_songNameText->GetText(), "Song Name");
    EXPECT_EQ(finish->m_songAuthorText->GetText(), "Artist");
    EXPECT_TRUE(finish->m_toggleFavorite->IsOn());
    Tap(finish->m_toggleFavorite->GetGameObject().GetComponent<RectTransform>()->ScreenCenter());
    EXPECT_FALSE(finish->m_toggleFavorite->IsOn());
    EXPECT_FALSE(Profile::GetFavorite("song"));
}

TEST_F(GunFinishTest, TheGiftBoxBarMovesOnlyWhenGiftPointsArriveWhileTheScreenIsShown) {
    RemoteConfig::I().remoteData.maxPointInGifxbox = 100;
    Profile::SetGiftPoint(50);
    // The stored 50 of 100 would give 0.5, so 0.2 is a value that no refresh from the profile
    // could produce.
    finish->m_giftBoxSilder->SetFillAmount(0.2f);
    OpenResult(19);
    Close();
    EXPECT_FLOAT_EQ(finish->m_giftBoxSilder->FillAmount(), 0.2f) << "Show and Hide leave it";

    OpenResult(25);  // 5 and 20
    Press(finish->m_buttonGetNowLarge);
    // Two seconds are enough for the gift box's icons, which land at 1.8 s. The bar then shows the
    // new total, 50 + 20 = 70 of 100.
    Step(Frames(2));
    EXPECT_EQ(Profile::GiftPoint(), 70);
    EXPECT_FLOAT_EQ(finish->m_giftBoxSilder->FillAmount(), 0.7f);
}

// A failed advertisement neither closes the offer nor stops the countdown: the player sees a
// message, one error is logged and the time keeps falling.
TEST_F(GunFinishTest, AnAdvertisementThatCannotBeShownOnlySaysSo) {
    OpenReviveOffer(0);
    Step(Frames(1));
    finish->OnAdsGameOverFail();
    EXPECT_EQ(finish->m_notify->m_message->GetText(), "Ads is not available");
    EXPECT_EQ(errors, std::vector<std::string>{"Ads fail"});
    const float left = finish->time;
    Step(Frames(1));
    EXPECT_LT(finish->time, left) << "the countdown runs on";
    EXPECT_TRUE(Shown(finish->m_waitingContent));
}

}  // namespace
}  // namespace bf::test
