// Interstitials of the simulated network: load outcomes per mode, handlers registered once across the
// reload cycle, the close control's delay, the closed handler, and objects destroyed with a load in flight.
#include <memory>
#include <string>

#include "AdsFixture.h"
#include "platform/core/Event.h"
#include "platform/services/AdsInterstitial.h"

namespace bf::test {
namespace {

// The owner's side of an interstitial: it makes a new one per load and re-registers its handlers, the way
// the display-ads component does.
class Owner {
  public:
    void LoadNew() {
        ad = std::make_unique<AdsInterstitial>("test-interstitial");
        loaded = ad->onAdLoaded.Subscribe([this] { ++loads; });
        failed = ad->onAdFailedToLoad.Subscribe([this](const std::string& m) { messages.push_back(m); });
        closed = ad->onAdClosed.Subscribe([this] {
            ++closes;
            closedWithOverlayUp = AdsService::IsShowing();
            LoadNew();
        });
        ad->Load();
    }

    std::unique_ptr<AdsInterstitial> ad;
    int loads = 0;
    int closes = 0;
    bool closedWithOverlayUp = false;
    std::vector<std::string> messages;

  private:
    Subscription loaded, failed, closed;
};

using Interstitial = AdsFixture;

TEST_F(Interstitial, LoadsAtTheNextFrameOrFailsWithAMessage) {
    struct Case {
        bool initialise;
        AdsMode mode;
        bool loads;
    };
    for (const Case c : {Case{true, AdsMode::Ready, true}, Case{true, AdsMode::Fail, true},
                         Case{true, AdsMode::NotReady, false}, Case{false, AdsMode::Ready, false}}) {
        AdsService::Reset();
        AdsService::SetMode(c.mode);
        if (c.initialise) AdsService::Initialize("test-app");
        Owner owner;
        owner.LoadNew();
        owner.ad->Load();  // a second load while one is under way changes nothing
        EXPECT_FALSE(owner.ad->IsLoaded());
        Step();
        const std::string what =
            std::string(AdsService::ModeName(c.mode)) + (c.initialise ? "" : ", uninitialised");
        EXPECT_EQ(owner.ad->IsLoaded(), c.loads) << what;
        EXPECT_EQ(owner.loads, c.loads ? 1 : 0) << what;
        ASSERT_EQ(owner.messages.size(), c.loads ? 0u : 1u) << what;
        if (!c.loads) {
            EXPECT_FALSE(owner.messages[0].empty()) << what;
        }
    }
}

TEST_F(Interstitial, ClosesAfterItsControlAppearsAndTheOwnerReloadsWithHandlersRegisteredOnce) {
    AdsService::Initialize("test-app");
    Owner owner;
    owner.LoadNew();
    Step();
    ASSERT_TRUE(owner.ad->IsLoaded());

    for (int round = 1; round <= 2; ++round) {
        owner.ad->Show();
        EXPECT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Interstitial);
        EXPECT_FALSE(owner.ad->IsLoaded()) << "a show uses the ad up";
        Step(Frames(AdsService::kCloseDelaySeconds) - 6);
        EXPECT_EQ(AdsService::ControlRect(), std::nullopt);
        Step(6);
        const auto close = AdsService::ControlRect();
        ASSERT_TRUE(close.has_value());
        Step(Frames(10));
        EXPECT_TRUE(AdsService::IsShowing()) << "an interstitial waits to be closed";
        Tap(Center(*close));
        EXPECT_EQ(owner.closes, round);
        EXPECT_FALSE(owner.closedWithOverlayUp);
        Step();
        EXPECT_EQ(owner.loads, round + 1) << "one loaded event per load, none doubled";
        ASSERT_TRUE(owner.ad->IsLoaded());
    }
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(Interstitial, AFailingShowClosesByItself) {
    AdsService::SetMode(AdsMode::Fail);
    AdsService::Initialize("test-app");
    Owner owner;
    owner.LoadNew();
    Step();
    owner.ad->Show();
    EXPECT_TRUE(AdsService::IsShowing());
    Step(Frames(AdsService::kFailAfterSeconds) + 2);
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_EQ(owner.closes, 1);
}

TEST_F(Interstitial, ADestroyedAdReportsNothingOfWhatWasInFlight) {
    AdsService::Initialize("test-app");
    int events = 0;
    {
        AdsInterstitial ad("unit");
        Subscription s = ad.onAdLoaded.Subscribe([&events] { ++events; });
        ad.Load();
    }  // gone before its load completes
    AdsInterstitial ad("unit");
    Subscription loaded = ad.onAdLoaded.Subscribe([&events] { ++events; });
    Subscription closed = ad.onAdClosed.Subscribe([&events] { ++events; });
    ad.Load();
    ad.Destroy();
    Step();
    EXPECT_EQ(events, 0);
    ad.Load();
    ad.Show();
    Step();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(AdsService::IsShowing());
}

}  // namespace
}  // namespace bf::test
