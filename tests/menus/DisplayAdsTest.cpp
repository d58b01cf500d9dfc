// The banner and the interstitial cadence on the simulated network: which chances show an interstitial, the
// reload after a failed load, and the banner the scene configures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/DisplayAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/AdsBannerView.h"
#include "platform/services/AdsInterstitial.h"
#include "scenes/ResultsScreens.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Drives the DisplayAds component that the results scene builds and checks when an interstitial
// reaches the screen. Start builds it with a chosen cadence and steps until the first loads are
// answered; Chance then plays one opportunity, closes what it showed and lets the next load
// finish. The tests read both the component's count and the log lines gathered by the fixture,
// because loads and closes are visible there. The advertising mode must be set before Start when
// the first load itself is meant to fail.
class DisplayAdsTest : public MenusFixture {
  protected:
    // The scene's component with the given cadence, started and with its first loads answered.
    DisplayAds& Start(int numberToShow) {
        DisplayAds& ads = ResultsScreens::BuildDisplayAds(engine->ActiveScene().CreateObject("Services"));
        ads.m_NumberToShow = numberToShow;
        Step(2);
        return ads;
    }
    // One chance; true when it put an interstitial on screen (which is then closed).
    bool Chance(DisplayAds& ads) {
        ads.ShowAds();
        // Read before closing, since CloseInterstitial leaves nothing on screen to ask about.
        const bool shown = AdsService::ShowingKind() == AdsOverlayKind::Interstitial;
        if (shown) CloseInterstitial();
        Step();  // the next interstitial loads
        return shown;
    }
};

TEST_F(DisplayAdsTest, WithACadenceOfThreeTheFirstChanceShowsAndThenEveryThird) {
    DisplayAds& ads = Start(3);
    ASSERT_TRUE(ads.m_AdsView && ads.m_AdsView->IsLoaded());
    std::vector<bool> shown;
    for (int i = 0; i < 7; ++i) shown.push_back(Chance(ads));
    // Chances 1, 4 and 7 show: each show puts the count back to 0, and two silent chances follow
    // before the third shows again.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false, false, true}));
    // Count compares whole lines, so the final full stop matters: the closed line has none and the
    // loaded line has one.
    EXPECT_EQ(Count(infos, "HandleInterstitialClosed event received"), 3);
    EXPECT_EQ(Count(infos, "HandleInterstitialLoaded event received."), 4) << "the first and one per close";
}

TEST_F(DisplayAdsTest, TheDefaultCadenceShowsAtEveryChanceAndForcingIgnoresTheCount) {
    DisplayAds& ads = Start(1);
    EXPECT_TRUE(Chance(ads));
    EXPECT_TRUE(Chance(ads));

    ads.m_NumberToShow = 5;
    // The show before this left the count at 0, so a single chance is far short of 5.
    EXPECT_FALSE(Chance(ads));
    ads.ForceShowAd();
    EXPECT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Interstitial);
    CloseInterstitial();
    // A forced show restarts the cadence just as a regular one does.
    EXPECT_EQ(ads.m_Count, 0);
}

TEST_F(DisplayAdsTest, AFailedLoadIsRetriedAtTheChanceThatWouldHaveShownAndTheCountIsKept) {
    // Set before Start so that the very first load is the one that fails.
    AdsService::SetMode(AdsMode::NotReady);
    DisplayAds& ads = Start(3);
    ASSERT_TRUE(ads.m_IsAdLoadFailed);
    const std::string prefix = "HandleInterstitialFailedToLoad event received with message: ";
    // Only the prefix is fixed; the text after it comes from the service, so the test asks just
    // that there is some.
    const auto failure =
        std::ranges::find_if(infos, [&](const std::string& l) { return l.starts_with(prefix); });
    ASSERT_NE(failure, infos.end());
    EXPECT_GT(failure->size(), prefix.size()) << "the line carries the network's message";
    const AdsInterstitial* failed = ads.m_AdsView.get();

    // The network recovers; the chance at the threshold loads a new interstitial instead of showing.
    AdsService::SetMode(AdsMode::Ready);
    ads.ShowAds();
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_NE(ads.m_AdsView.get(), failed) << "a new interstitial is loading";
    // One frame delivers the answer to the load that ShowAds began; until then the failure flag is
    // not checked.
    Step();
    EXPECT_FALSE(ads.m_IsAdLoadFailed);
    EXPECT_TRUE(ads.m_AdsView->IsLoaded());
    EXPECT_EQ(ads.m_Count, 4) << "the count is kept, so the next chance tries again";

    // With the count at 4, already past the threshold of 3, this chance shows at once and only now
    // resets it.
    ads.ShowAds();
    EXPECT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Interstitial);
    EXPECT_EQ(ads.m_Count, 0);
}

TEST_F(DisplayAdsTest, ALoadedInterstitialWaitsWhileAnotherAdIsOnScreen) {
    DisplayAds& ads = Start(1);
    AdsService::Initialize("test-game", false);
    // The rewarded video takes the screen first, so ShowAds finds a loaded interstitial but no
    // room for it.
    AdsService::Show(AdsService::kRewardedPlacement, nullptr);
    ads.ShowAds();
    EXPECT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Rewarded);
    EXPECT_TRUE(ads.m_AdsView->IsLoaded()) << "kept for the next chance";
    // Five frames past the video's length, so the screen is free when the next chance comes.
    Step(Frames(AdsService::kRewardedSeconds) + 5);
    ads.ShowAds();
    EXPECT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Interstitial);
}

TEST_F(DisplayAdsTest, TheBannerUsesTheSceneSettingsAndShowsAndHides) {
    DisplayAds& ads = Start(1);
    EXPECT_EQ(AdsService::AppId(), ResultsScreens::kAppId);
    ASSERT_TRUE(ads.m_BannerView);
    EXPECT_EQ(ads.m_BannerView->UnitId(), ResultsScreens::kBannerId);
    EXPECT_EQ(ads.m_BannerView->Size(), AdSize::SmartBanner);
    EXPECT_EQ(ads.m_BannerView->Position(), AdPosition::Bottom);
    // Start never calls ShowBanner, so the banner became visible through the component's own
    // loading.
    EXPECT_TRUE(ads.m_BannerView->IsVisible()) << "displayed once loaded";
    ads.HideBanner();
    EXPECT_FALSE(ads.m_BannerView->IsVisible());
    ads.ShowBanner();
    EXPECT_TRUE(ads.m_BannerView->IsVisible());
    EXPECT_EQ(ads.m_AdsView->UnitId(), ResultsScreens::kInterstitialId);
}

}  // namespace
}  // namespace bf::test
