// The menus' rewarded video: exactly one of its four events per show, for every way a video can end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/AdsComponent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Plays rewarded videos through an AdsComponent in an otherwise bare scene and records which of
// its events fire. Each subscription appends one word to `raised`, so comparing the whole vector
// checks both which event came and that it came once. A test chooses how the video ends with
// AdsService::SetMode, calls Show and steps frames until the outcome is due.
class AdsComponentTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        AdsService::Initialize("test-game", false);
        ads = &engine->ActiveScene().CreateObject("Ads").AddComponent<AdsComponent>();
        subscriptions.push_back(ads->onCompleted.Subscribe([this] { raised.push_back("completed"); }));
        subscriptions.push_back(ads->onFailed.Subscribe([this] { raised.push_back("failed"); }));
        subscriptions.push_back(ads->onSkipped.Subscribe([this] { raised.push_back("skipped"); }));
        subscriptions.push_back(ads->onAdsNotReady.Subscribe([this] { raised.push_back("not ready"); }));
    }
    void TearDown() override {
        // The handlers write to `raised`, so they are dropped before the base teardown starts
        // taking things apart.
        subscriptions.clear();
        MenusFixture::TearDown();
    }

    AdsComponent* ads = nullptr;
    std::vector<std::string> raised;
    std::vector<Subscription> subscriptions;
};

TEST_F(AdsComponentTest, EachWayAVideoEndsRaisesItsOwnEventOnce) {
    struct Case {
        AdsMode mode;
        std::string event;
    };
    for (const Case& c : {Case{AdsMode::Ready, "completed"}, Case{AdsMode::Skip, "skipped"},
                          Case{AdsMode::Fail, "failed"}, Case{AdsMode::NotReady, "not ready"}}) {
        SCOPED_TRACE(c.event);
        AdsService::SetMode(c.mode);
        raised.clear();
        ads->Show();
        // Ten frames past the full length of a video, so a late second event would also land in
        // `raised`.
        Step(Frames(AdsService::kRewardedSeconds) + 10);
        EXPECT_EQ(raised, std::vector<std::string>{c.event});
        EXPECT_FALSE(AdsService::IsShowing());
    }
}

TEST_F(AdsComponentTest, NotReadyIsToldAtOnceAndASkipByThePlayerIsASkip) {
    AdsService::SetMode(AdsMode::NotReady);
    ads->Show();
    // There is no Step between Show and this check, so the event has to be raised inside Show
    // itself.
    EXPECT_EQ(raised, std::vector<std::string>{"not ready"});

    raised.clear();
    AdsService::SetMode(AdsMode::Ready);
    ads->Show();
    // Ready would end in "completed" if left alone, so the "skipped" below can come only from the
    // tap.
    Step(Frames(AdsService::kSkipDelaySeconds) + 2);
    ASSERT_TRUE(AdsService::ControlRect());
    Tap(Center(*AdsService::ControlRect()));
    Step();
    EXPECT_EQ(raised, std::vector<std::string>{"skipped"});
}

}  // namespace
}  // namespace bf::test
