// The game scene on screens of every shape: the camera shows the play field's width, the background covers
// the view, the gun sits at two fifths of the height and HUD items keep to the edges they are laid out
// against. A resized screen fits again within the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/Profile.h"
#include "foundation/UIHandler.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "menus/GameHud.h"
#include "menus/IAPAds.h"
#include "menus/SelectMode.h"
#include "menus/Sensitive.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "menus/SongInformation.h"
#include "menus/UI.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AdsService.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "screens/BackgroundScaler.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"
#include "screens/Histogram.h"
#include "screens/ResizeCamera.h"
#include "screens/ScrollingLines.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {
namespace {

struct Size {
    int w, h;
};

class ScreenFittingTest : public EngineFixture {
  protected:
    void Build(Size size) {
        m_data = std::make_unique<TempDataDir>();
        Resize(size);
        AudioSystem::Init(AudioBackend::Null);
        EngineFixture::SetUp();
        UiSystem::Install(GetEngine());
        Profile::SetTutorial(1);
        GameScene::Build(Main());
        Step(2);
        fit = GetEngine().FindObjectOfType<ResizeCamera>();
        ASSERT_NE(fit, nullptr);
        camera = fit->myCamera;
        background = GetEngine().FindObjectOfType<BackgroundScaler>()->GetComponent<SpriteRenderer>();
    }
    void SetUp() override {}
    void TearDown() override {
        if (m_engine) EngineFixture::TearDown();
        Tweens::KillAll();
        AudioSystem::Shutdown();
        AdsService::Reset();
        m_data.reset();
    }
    static void Resize(Size size) {
        Screen::SetSize(size.w, size.h);
        Screen::SetWindowSize({static_cast<float>(size.w), static_cast<float>(size.h)});
    }

    // The camera is fitted to the field's frame and the background covers all the camera sees.
    void ExpectFitted(Size size) {
        const float aspect = static_cast<float>(size.w) / static_cast<float>(size.h);
        const float fieldWidth = fit->bgResize->Bounds().w;
        EXPECT_NEAR(fieldWidth, GameScene::kViewWidth, 1e-4f);
        EXPECT_NEAR(camera->OrthographicSize(), fieldWidth / aspect * 0.5f, 1e-4f);
        const Rect view = camera->ViewRect(), bg = background->Bounds();
        EXPECT_NEAR(view.w, GameScene::kViewWidth, 1e-3f) << "every lane fits, 1.7 units and more each side";
        EXPECT_LE(bg.x, view.x + 1e-4f);
        EXPECT_LE(bg.y, view.y + 1e-4f);
        EXPECT_GE(bg.x + bg.w, view.x + view.w - 1e-4f);
        EXPECT_GE(bg.y + bg.h, view.y + view.h - 1e-4f);
    }

    std::unique_ptr<TempDataDir> m_data;
    ResizeCamera* fit = nullptr;
    Camera* camera = nullptr;
    SpriteRenderer* background = nullptr;
};

// Distance of a rectangle from the screen's edges, in canvas units: left, bottom, right, top.
struct Gaps {
    float left, bottom, right, top;
};
Gaps GapsOf(RectTransform& rect, float scale) {
    const Rect r = rect.ScreenRect();
    const Vec2 screen = Screen::Size();
    return {r.x / scale, r.y / scale, (screen.x - r.x - r.w) / scale, (screen.y - r.y - r.h) / scale};
}

RectTransform& RectOf(Component* c) {
    return *c->GetGameObject().GetComponent<RectTransform>();
}

TEST_F(ScreenFittingTest, EveryShapeIsFilledWithTheFieldAndTheHudKeepsToItsEdges) {
    // 1080 x 1920 is the reference the layout was made on; the others must look like it at their edges.
    const Size sizes[] = {{1080, 2340}, {720, 1280}, {1440, 2560}, {1920, 1080}};
    for (const Size size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        Build(size);
        ExpectFitted(size);

        // The gun's line is at two fifths of the screen's height, and the prompt's gun marker on it.
        const float gunY = camera->WorldToScreen(Game::I().m_gun->GetTransform().Position()).y;
        EXPECT_NEAR(gunY, 0.4f * static_cast<float>(size.h), 1.0f);
        GunMainGame& hud = *UI::I().mainGame;
        EXPECT_NEAR(hud.m_gunBorder->GetRectTransform()->ScreenCenter().y, gunY, 1.0f);
        // The match's scrolling lines start above the top edge, so none of the screen is left without them.
        EXPECT_GE(hud.m_lines->m_lines.front()->ScreenRect().y, static_cast<float>(size.h));

        // The menu's top bar hangs from the top edge, the shop doors stand on the bottom edge, centred
        // across as on the reference screen; nothing leaves the screen.
        const float scale = Canvas::ScaleFactorFor(Screen::Size(), CanvasScaleMode::Fit);
        const float extraX = (static_cast<float>(size.w) / scale - 1080) / 2;
        GameHud& menu = *UI::I().gameHud;
        const Gaps settings = GapsOf(RectOf(menu.m_settingButton), scale);
        EXPECT_NEAR(settings.top, 1920 - (1830 + 60), 1.0f);
        EXPECT_NEAR(settings.left, 96 - 60 + extraX, 1.0f);
        const Gaps gift = GapsOf(RectOf(menu.m_iapAdsButton), scale);
        EXPECT_NEAR(gift.top, 1920 - (1830 + 52), 1.0f);
        const Gaps doors = GapsOf(RectOf(menu.m_tileShopButton), scale);
        EXPECT_NEAR(doors.bottom, 300 - 65, 1.0f);
        EXPECT_NEAR(doors.right, 1080 - (910 + 125) + extraX, 1.0f);
        for (const Gaps g : {settings, gift, doors}) {
            EXPECT_GE(std::min({g.left, g.bottom, g.right, g.top}), 0);
        }
        TearDown();
    }
}

// A taller screen opens its extra height in the result panel mostly above the buttons: the histograms and
// the split stay close under the lines about the match instead of drifting halfway down; nothing overlaps.
TEST_F(ScreenFittingTest, OnATallScreenTheResultsKeepTheirLinesTogether) {
    for (const Size size : {Size{1080, 1920}, Size{1080, 2340}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        Build(size);
        GunFinish& finish = *UIHandler::I().GetUI<GunFinish>();
        finish.m_content->SetActive(true);
        finish.m_doneContent->SetActive(true);
        Step();
        const auto rect = [](auto* c) { return RectOf(c).ScreenRect(); };
        const Rect accuracy = rect(finish.m_accuracyText), histogram = rect(finish.m_timingHistogram);
        const Rect bar = rect(finish.m_giftBoxSilder), home = rect(finish.m_buttonHome);
        const float above = accuracy.y - (histogram.y + histogram.h);
        const float below = bar.y - (home.y + home.h);
        EXPECT_GE(above, 0);
        EXPECT_GE(below, 0);
        if (size.h > 1920) {
            EXPECT_LT(above, below / 2);
        }
        TearDown();
    }
}

// The revive offer's decline stays right under its button on a tall screen, as on the reference one.
TEST_F(ScreenFittingTest, TheReviveOffersDeclineStaysUnderItsButton) {
    float referenceGap = 0;
    for (const Size size : {Size{1080, 1920}, Size{1080, 2340}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        Build(size);
        GunFinish& finish = *UIHandler::I().GetUI<GunFinish>();
        finish.m_content->SetActive(true);
        finish.m_waitingContent->SetActive(true);
        Step();
        const Rect revive = RectOf(finish.m_buttonContinue).ScreenRect();
        const Rect decline = RectOf(finish.m_buttonNoThanks).ScreenRect();
        const float gap = revive.y - (decline.y + decline.h);
        EXPECT_GT(gap, 0);
        if (size.h == 1920) referenceGap = gap;
        EXPECT_NEAR(gap, referenceGap, 1.0f);
        TearDown();
    }
}

TEST_F(ScreenFittingTest, AResizedScreenIsFittedAgainBeforeTheFrameIsDrawn) {
    Build({1080, 1920});
    for (const Size size : {Size{1080, 2400}, Size{1600, 1000}, Size{720, 1280}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        Resize(size);
        Step();
        ExpectFitted(size);
    }
}

}  // namespace
}  // namespace bf::test

namespace bf::test {
namespace {
// The menu's first frames show the menu alone: a pop-up screen that starts hidden must not be seen fading
// out over it.
TEST_F(ScreenFittingTest, TheMenuOpensWithEveryPopUpScreenHidden) {
    Build({540, 960});
    const UI& ui = UI::I();
    const std::pair<const char*, const CanvasGroup*> screens[] = {
        {"Sensitive", ui.sensitive->m_canvasGroup},
        {"Setting", ui.setting->m_canvasGroup},
        {"Shop", ui.shop->m_canvasGroup},
        {"SongInformation", ui.songInfo->m_canvasGroup},
        {"SelectMode", ui.selectMode->m_canvasGroup},
        {"IAPAds", ui.iapAds->m_canvasGroup},
    };
    for (int frame = 0; frame < 15; ++frame) {
        for (const auto& [name, group] : screens) {
            ASSERT_NE(group, nullptr) << name;
            EXPECT_EQ(group->Alpha(), 0.0f) << name << " is showing at frame " << frame;
        }
        Step(1);
    }
}
}  // namespace
}  // namespace bf::test
