// The match's rewarded video on the simulated network: which callback each purpose raises when the video is
// not ready, watched, skipped or broken off, and what it logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/VidoraAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Records the names of the raised events in order of arrival. Since successes and failures of the
// five purposes are all subscribed, comparing the whole list catches a wrong or repeated event as
// well as a missing one.
class VidoraAdsTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        ads = &engine->ActiveScene().CreateObject("Ads").AddComponent<VidoraAds>();
        ads->Initialize("test-game");
        const std::vector<std::pair<Event<>*, const char*>> events{
            {&ads->onAdsGameOverSuccess, "GameOverSuccess"},
            {&ads->onAdsReplaySuccess, "ReplaySuccess"},
            {&ads->onAdsTryToPlaySuccess, "TryToPlaySuccess"},
            {&ads->onAdsForMoreMoneySuccess, "ForMoreMoneySuccess"},
            {&ads->onAdsForMoneyInGiftBoxSuccess, "ForMoneyInGiftBoxSuccess"},
            {&ads->onAdsGameOverFail, "GameOverFail"},
            {&ads->onAdsReplayFail, "ReplayFail"},
            {&ads->onAdsTryToPlayFail, "TryToPlayFail"},
            {&ads->onAdsForMoreMoneyFail, "ForMoreMoneyFail"},
            {&ads->onAdsForMoneyInGiftBoxFail, "ForMoneyInGiftBoxFail"}};
        // The handler makes its own string through an init capture, because a structured binding
        // cannot be captured by name in C++17. It also holds this, so it must not outlive the
        // fixture.
        for (auto [event, name] : events)
            subscriptions.push_back(
                event->Subscribe([this, name = std::string(name)] { raised.push_back(name); }));
    }
    // The subscriptions are dropped before the base tears down, so no handler can write to raised
    // while the engine is going away.
    void TearDown() override {
        subscriptions.clear();
        MenusFixture::TearDown();
    }

    VidoraAds* ads = nullptr;
    std::vector<std::string> raised;
    std::vector<Subscription> subscriptions;
};

using Raised = std::vector<std::string>;

TEST_F(VidoraAdsTest, AVideoThatIsNotReadyRaisesTheFailureOfItsPurposeAtOnce) {
    AdsService::SetMode(AdsMode::NotReady);
    // Replay expects an empty list although both of its events are subscribed: for that purpose
    // the log line is the only sign.
    const std::vector<std::pair<TypeShowAds, Raised>> cases{
        {TypeShowAds::GameOver, {"GameOverFail"}},
        {TypeShowAds::Replay, {}},
        {TypeShowAds::TryToPlay, {"TryToPlayFail"}},
        {TypeShowAds::ViewAdsForMoreMoney, {"ForMoreMoneyFail"}},
        {TypeShowAds::ViewAdsForMoneyFromGiftBox, {"ForMoneyInGiftBoxFail"}}};
    for (const auto& [type, expected] : cases) {
        raised.clear();
        infos.clear();
        ads->type = type;
        ads->OnRunAds();
        // There is no Step between OnRunAds and this check, so the failure must be raised inside
        // the call itself.
        EXPECT_EQ(raised, expected) << static_cast<int>(type);
        EXPECT_EQ(infos, std::vector<std::string>{"Advertisement is not ready"});
        EXPECT_FALSE(AdsService::IsShowing());
    }
}

TEST_F(VidoraAdsTest, AWatchedOrSkippedVideoRaisesTheSuccessOfItsPurposeOnceTheOverlayCloses) {
    const std::vector<std::pair<TypeShowAds, Raised>> purposes{
        {TypeShowAds::GameOver, {"GameOverSuccess"}},
        {TypeShowAds::Replay, {}},
        {TypeShowAds::TryToPlay, {"TryToPlaySuccess"}},
        {TypeShowAds::ViewAdsForMoreMoney, {"ForMoreMoneySuccess"}},
        {TypeShowAds::ViewAdsForMoneyFromGiftBox, {"ForMoneyInGiftBoxSuccess"}}};
    for (const AdsMode mode : {AdsMode::Ready, AdsMode::Skip}) {
        AdsService::SetMode(mode);
        for (const auto& [type, expected] : purposes) {
            SCOPED_TRACE(std::string(AdsService::ModeName(mode)) + " " +
                         std::to_string(static_cast<int>(type)));
            // Both lists are cleared per case, so what is compared belongs to this run alone.
            raised.clear();
            infos.clear();
            ads->type = type;
            ads->OnRunAds();
            ASSERT_TRUE(AdsService::IsShowing());
            // Stops ten frames short of the earlier ending, the self-skip, so in either mode
            // nothing may have been raised yet. The full video length stepped next carries both
            // modes past their end.
            Step(Frames(AdsService::kSelfSkipAfterSeconds) - 10);
            EXPECT_TRUE(raised.empty()) << "nothing before the video has ended";
            Step(Frames(AdsService::kRewardedSeconds));
            EXPECT_FALSE(AdsService::IsShowing());
            EXPECT_EQ(raised, expected);
            // The log line comes once for Replay too, where no event is raised.
            EXPECT_EQ(Count(infos, "The ad was successfully shown."), 1);
        }
    }
}

TEST_F(VidoraAdsTest, AVideoSkippedByThePlayerCountsAsWatched) {
    ads->type = TypeShowAds::ViewAdsForMoreMoney;
    ads->OnRunAds();
    // Two frames past the delay, so the skip control should be there. The ASSERT matters because
    // the next line dereferences the rectangle.
    Step(Frames(AdsService::kSkipDelaySeconds) + 2);
    ASSERT_TRUE(AdsService::ControlRect());
    Tap(Center(*AdsService::ControlRect()));
    Step();
    EXPECT_EQ(raised, Raised{"ForMoreMoneySuccess"});
}

// The failure events belong to a video that was not ready. One that starts and then breaks off
// raises neither outcome, so a listener waiting for either hears nothing and the error log is the
// only trace.
TEST_F(VidoraAdsTest, AVideoThatBreaksOffRaisesNothingAndLogsAnError) {
    AdsService::SetMode(AdsMode::Fail);
    ads->type = TypeShowAds::GameOver;
    ads->OnRunAds();
    Step(Frames(AdsService::kFailAfterSeconds) + 5);
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(errors, std::vector<std::string>{"The ad failed to be shown."});
}

TEST_F(VidoraAdsTest, TheResultGoesToThePurposeSetWhenItArrivesAndNowhereOnceTheComponentIsGone) {
    ads->type = TypeShowAds::GameOver;
    ads->OnRunAds();
    // Changed while the video runs. The purpose is read when the result arrives, not when the
    // video starts, so GameOver gets nothing here.
    ads->type = TypeShowAds::ViewAdsForMoreMoney;
    Step(Frames(AdsService::kRewardedSeconds) + 5);
    EXPECT_EQ(raised, Raised{"ForMoreMoneySuccess"});

    raised.clear();
    ads->OnRunAds();
    // The ads pointer must not be used after this. The overlay still runs to its end without its
    // owner, and its result must reach no one.
    Destroy(ads->GetGameObject());
    Step(Frames(AdsService::kRewardedSeconds) + 5);
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace bf::test
