// Banners and the look of the simulated ads: the strip's place and size per position and ad size, show,
// hide and destroy, the pointer passing through the strip, and the overlay drawn over game and banner.
#include <string>

#include "AdsFixture.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/services/AdsBannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bf::test {
namespace {

using Banner = AdsFixture;

// The texts drawn by the canvas named so.
std::vector<std::string> TextsOf(const std::string& canvasName) {
    // Stays empty both when no root canvas has the name and when such a canvas holds no text.
    // Several canvases of one name add up, so a strip left over from an earlier banner would show
    // as a second entry.
    std::vector<std::string> out;
    for (Canvas* canvas : Canvas::Roots()) {
        if (canvas->GetGameObject().Name() != canvasName) continue;
        for (Text* t : canvas->GetGameObject().GetComponentsInChildren<Text>()) out.push_back(t->GetText());
    }
    return out;
}

// Loading completes during a Step, not inside Load, which is why the banner is still invisible
// right after the call.
TEST_F(Banner, IsAStripReadingAdvertisementAtItsPositionOnceLoaded) {
    AdsService::Initialize("test-app");
    struct Case {
        AdSize size;
        AdPosition position;
        Rect rect;  // on the 1080 x 1920 screen: three pixels per dp
    };
    // Rects count from the bottom left. A smart banner is 50 dp, so 150 pixels high, and at the
    // top starts at 1920 - 150 = 1770. Narrower sizes are centred: (1080 - 960) / 2 = 60 and (1080
    // - 900) / 2 = 90.
    const Case cases[] = {
        {AdSize::SmartBanner, AdPosition::Bottom, {0, 0, 1080, 150}},
        {AdSize::SmartBanner, AdPosition::Top, {0, 1770, 1080, 150}},
        {AdSize::Banner, AdPosition::Bottom, {60, 0, 960, 150}},
        {AdSize::MediumRectangle, AdPosition::Top, {90, 1170, 900, 750}},
        {AdSize::Leaderboard, AdPosition::Bottom, {0, 0, 1080, 270}},  // wider than a phone: cut to it
    };
    for (const Case& c : cases) {
        // Lives for one pass only, so its destructor must remove the strip before the next case
        // counts the texts.
        AdsBannerView banner("test-banner", c.size, c.position);
        banner.Load();
        EXPECT_FALSE(banner.IsVisible());
        Step();
        ASSERT_TRUE(banner.IsVisible()) << "displayed when loaded";
        const auto rect = banner.ScreenRect();
        ASSERT_TRUE(rect.has_value());
        EXPECT_NEAR(rect->x, c.rect.x, 0.5f);
        EXPECT_NEAR(rect->y, c.rect.y, 0.5f);
        EXPECT_NEAR(rect->w, c.rect.w, 0.5f);
        EXPECT_NEAR(rect->h, c.rect.h, 0.5f);
        EXPECT_EQ(TextsOf("AdsBanner"), std::vector<std::string>{"Advertisement"});
    }
    Step();
    EXPECT_TRUE(TextsOf("AdsBanner").empty()) << "destroyed banners take their strips along";
}

// Visibility and loading are separate states: Hide before Load is remembered, and the ad still
// loads. Once loaded, Show and Hide act at once, with no Step between. After Destroy, both Show
// and Load do nothing.
TEST_F(Banner, HidesShowsAndGoesAwayForGood) {
    AdsService::Initialize("test-app");
    AdsBannerView banner("unit", AdSize::SmartBanner, AdPosition::Bottom);
    banner.Hide();
    banner.Load();
    Step();
    EXPECT_TRUE(banner.IsLoaded());
    EXPECT_FALSE(banner.ScreenRect().has_value()) << "hidden before it loaded: stays hidden";
    banner.Show();
    EXPECT_TRUE(banner.ScreenRect().has_value());
    banner.Hide();
    EXPECT_FALSE(banner.ScreenRect().has_value());
    banner.Show();
    banner.Destroy();
    banner.Show();
    banner.Load();
    // Gives the Load after Destroy the frame in which it would otherwise have finished.
    Step();
    EXPECT_FALSE(banner.ScreenRect().has_value());
    EXPECT_TRUE(TextsOf("AdsBanner").empty());
}

TEST_F(Banner, FailsToLoadWhenTheNetworkHasNothing) {
    // The mode is set before the load that it has to make fail.
    AdsService::SetMode(AdsMode::NotReady);
    AdsService::Initialize("test-app");
    AdsBannerView banner("unit", AdSize::Banner, AdPosition::Bottom);
    std::string message;
    // The handler writes to message by reference. As the last local declared, the subscription is
    // destroyed before both message and banner.
    Subscription failed =
        banner.onAdFailedToLoad.Subscribe([&message](const std::string& m) { message = m; });
    banner.Load();
    Step();
    EXPECT_FALSE(banner.IsVisible());
    EXPECT_FALSE(message.empty());
}

TEST_F(Banner, LetsThePointerThroughToTheGame) {
    Canvas& game = Canvas::Create(engine->ActiveScene(), "Game");
    // Anchors at opposite corners with a zero size delta stretch the button over the whole canvas,
    // so it also lies under the strip.
    RectTransform& full = RectTransform::Create("Button", game.GetRectTransform());
    full.SetAnchors({0, 0}, {1, 1});
    full.SetSizeDelta({0, 0});
    full.GetGameObject().AddComponent<Image>();
    int clicks = 0;
    Subscription click =
        full.GetGameObject().AddComponent<Button>().onClick.Subscribe([&clicks] { ++clicks; });
    AdsService::Initialize("test-app");
    AdsBannerView banner("unit", AdSize::SmartBanner, AdPosition::Bottom);
    banner.Load();
    Step();
    // The strip covers the full width from y 0 to 150, so this point is inside it; the click must
    // still reach the button.
    Tap({540, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Banner, TheOverlayIsDrawnOverTheGameAndTheBanner) {
    auto graphics = Graphics::CreateOffscreen(108, 192);
    // Stops the test here on null, since the draw lambda dereferences the pointer.
    ASSERT_NE(graphics, nullptr);
    // The layout has to match the size of the offscreen target, or the sampled pixels would not
    // line up with it.
    Screen::SetSize(108, 192);
    Canvas& game = Canvas::Create(engine->ActiveScene(), "Game");
    RectTransform& white = RectTransform::Create("White", game.GetRectTransform());
    white.SetAnchors({0, 0}, {1, 1});
    white.SetSizeDelta({0, 0});
    white.GetGameObject().AddComponent<Image>();
    AdsService::Initialize("test-app");
    AdsService::Initialize("1234567", false);
    AdsBannerView banner("unit", AdSize::SmartBanner, AdPosition::Bottom);
    banner.Load();
    Step();
    // Clears to black first, so a white pixel can only come from the game's image.
    auto draw = [&graphics] {
        graphics->BeginFrame(Color::Black());
        graphics->DrawLayers();
        return graphics->ReadPixels();
    };
    Bitmap px = draw();
    EXPECT_EQ(px.At(54, 150), (Rgba8{255, 255, 255, 255})) << "the game";
    EXPECT_LT(px.At(10, 7).r, 128) << "the banner strip over it";

    AdsService::Show("video", nullptr);
    Step();
    px = draw();
    // Two points near the bottom edge, where the banner lies, and one at y 150, where the game was
    // white before. The limit of 40 is stricter than the 128 used for the strip.
    for (Vec2 p : {Vec2{2, 2}, Vec2{54, 2}, Vec2{2, 150}}) {
        EXPECT_LT(px.At(static_cast<int>(p.x), static_cast<int>(p.y)).r, 40)
            << "dark backdrop at " << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace bf::test
