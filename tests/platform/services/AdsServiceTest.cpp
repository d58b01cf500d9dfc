// Rewarded videos of the simulated network: readiness, the outcome per mode, the skip control's delay,
// real-time countdowns, the overlay taking the pointer from the game beneath, and deliveries that never
// reach a later engine.
#include <string>

#include "AdsFixture.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace bf::test {
namespace {

using Rewarded = AdsFixture;

TEST(AdsServiceMode, ParsesTheCommandLineNames) {
    for (AdsMode mode : {AdsMode::Ready, AdsMode::NotReady, AdsMode::Fail, AdsMode::Skip}) {
        EXPECT_EQ(AdsService::ParseMode(AdsService::ModeName(mode)), mode);
    }
    EXPECT_EQ(AdsService::ParseMode("not-ready"), AdsMode::NotReady);
    EXPECT_EQ(AdsService::ParseMode("Ready"), std::nullopt);
    EXPECT_EQ(AdsService::ParseMode(""), std::nullopt);
}

TEST_F(Rewarded, IsReadyOnlyWhenInitialisedForTheVideoPlacementInAMostlyWorkingMode) {
    struct Case {
        bool initialise;
        const char* placement;
        AdsMode mode;
        bool ready;
    };
    const Case cases[] = {
        {true, "video", AdsMode::Ready, true},   {true, "video", AdsMode::Fail, true},
        {true, "video", AdsMode::Skip, true},    {true, "video", AdsMode::NotReady, false},
        {false, "video", AdsMode::Ready, false}, {true, "rewardedVideo", AdsMode::Ready, false},
    };
    for (const Case& c : cases) {
        AdsService::Reset();
        if (c.initialise) AdsService::Initialize("1234567", false);
        AdsService::SetMode(c.mode);
        EXPECT_EQ(AdsService::IsReady(c.placement), c.ready)
            << c.placement << " in " << AdsService::ModeName(c.mode)
            << (c.initialise ? "" : ", uninitialised");
    }
}

TEST_F(Rewarded, AWatchedVideoFinishesWhenTheCountdownEndsOnRealTime) {
    AdsService::Initialize("1234567", false);
    AdsService::Show("video", Recorder());
    EXPECT_TRUE(AdsService::IsShowing());
    EXPECT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Rewarded);
    EXPECT_FALSE(AdsService::IsReady("video")) << "one ad at a time";

    Time::SetTimeScale(0);  // a paused game must not stall the ad
    Step(Frames(AdsService::kRewardedSeconds) - 6);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(AdsService::IsShowing());
    Step(8);
    Time::SetTimeScale(1);
    EXPECT_EQ(results, std::vector{ShowResult::Finished});
    EXPECT_FALSE(overlayUpAtResult) << "the result arrives after the overlay has closed";
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_TRUE(AdsService::IsReady("video"));
    Step(Frames(5));
    EXPECT_EQ(results.size(), 1u) << "reported once";
}

TEST_F(Rewarded, TheSkipControlAppearsAfterItsDelayAndSkipsTheVideo) {
    AdsService::Initialize("1234567", false);
    AdsService::Show("video", Recorder());
    Step(Frames(AdsService::kSkipDelaySeconds) - 6);
    EXPECT_EQ(AdsService::ControlRect(), std::nullopt);
    // Where the control will be: the top-right corner. Pressing there now hits only the backdrop.
    Tap({1080 - 150, 1920 - 100});
    EXPECT_TRUE(results.empty());

    Step(6);
    const auto control = AdsService::ControlRect();
    ASSERT_TRUE(control.has_value());
    EXPECT_GT(control->x, 540) << "top right";
    EXPECT_GT(control->y, 960);
    Tap(Center(*control));
    EXPECT_EQ(results, std::vector{ShowResult::Skipped});
    EXPECT_FALSE(overlayUpAtResult);
    EXPECT_EQ(AdsService::ControlRect(), std::nullopt);
}

TEST_F(Rewarded, FailAndSkipModesEndTheShowByThemselves) {
    struct Case {
        AdsMode mode;
        float endsBy;
        ShowResult result;
    };
    for (const Case c : {Case{AdsMode::Fail, AdsService::kFailAfterSeconds, ShowResult::Failed},
                         Case{AdsMode::Skip, AdsService::kSelfSkipAfterSeconds, ShowResult::Skipped}}) {
        results.clear();
        AdsService::SetMode(c.mode);
        AdsService::Initialize("1234567", false);
        AdsService::Show("video", Recorder());
        EXPECT_TRUE(AdsService::IsShowing()) << "the show opens first";
        Step(Frames(c.endsBy) - 6);
        EXPECT_TRUE(results.empty());
        Step(8);
        EXPECT_EQ(results, std::vector{c.result}) << AdsService::ModeName(c.mode);
        EXPECT_FALSE(AdsService::IsShowing());
    }
}

TEST_F(Rewarded, AShowThatCannotPlayFailsAtTheNextFrameWithoutAnOverlay) {
    // Not ready, and a second show while one is up.
    AdsService::SetMode(AdsMode::NotReady);
    AdsService::Initialize("1234567", false);
    AdsService::Show("video", Recorder());
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_TRUE(results.empty()) << "never answered from inside Show";
    Step();
    EXPECT_EQ(results, std::vector{ShowResult::Failed});

    results.clear();
    AdsService::SetMode(AdsMode::Ready);
    std::vector<ShowResult> first;
    AdsService::Show("video", [&first](ShowResult r) { first.push_back(r); });
    AdsService::Show("video", Recorder());
    Step();
    EXPECT_EQ(results, std::vector{ShowResult::Failed});
    EXPECT_TRUE(AdsService::IsShowing()) << "the first show goes on";
    Step(Frames(AdsService::kRewardedSeconds) + 2);
    EXPECT_EQ(first, std::vector{ShowResult::Finished});
}

TEST_F(Rewarded, TheOverlayTakesEveryPressFromTheGameBeneath) {
    // A game button covering the whole screen, on a canvas drawn in front of the usual ones.
    Canvas& game = Canvas::Create(engine->ActiveScene(), "Game");
    game.SetSortingOrder(1000);
    RectTransform& full = RectTransform::Create("Button", game.GetRectTransform());
    full.SetAnchors({0, 0}, {1, 1});
    full.SetSizeDelta({0, 0});
    full.GetGameObject().AddComponent<Image>();
    int clicks = 0;
    Subscription click =
        full.GetGameObject().AddComponent<Button>().onClick.Subscribe([&clicks] { ++clicks; });
    Tap({540, 960});
    ASSERT_EQ(clicks, 1);

    AdsService::Initialize("1234567", false);
    AdsService::Show("video", Recorder());
    Step();
    for (Vec2 p : {Vec2{540, 960}, Vec2{10, 10}, Vec2{1070, 10}, Vec2{10, 1910}}) Tap(p);
    Step(Frames(AdsService::kSkipDelaySeconds));
    Tap(Center(*AdsService::ControlRect()));
    EXPECT_EQ(clicks, 1) << "nothing reached the game while the ad was up, the skip press included";
    EXPECT_EQ(results, std::vector{ShowResult::Skipped});

    Tap({540, 960});
    EXPECT_EQ(clicks, 2) << "the game has its pointer back";
}

TEST_F(Rewarded, ResultsNeverReachALaterEngine) {
    AdsService::SetMode(AdsMode::NotReady);
    AdsService::Initialize("1234567", false);
    bool called = false;
    AdsService::Show("video", [&called](ShowResult) { called = true; });  // due at the next frame
    engine.reset();
    engine = std::make_unique<Engine>();
    Step(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(AdsService::IsRewardedInitialized()) << "a new engine starts with a fresh service";
    EXPECT_EQ(AdsService::Mode(), AdsMode::Ready);

    AdsService::Initialize("1234567", false);
    AdsService::Show("video", [&called](ShowResult) { called = true; });
    Step();
    ASSERT_TRUE(AdsService::IsShowing());
    engine.reset();  // torn down with the ad on screen
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace bf::test
