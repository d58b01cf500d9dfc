// The shop as the scene builds it, pressed through the real pointer: the fresh profile, cell states and
// sounds, the random unlock for coins with its reveal, and the coins-for-a-video offer when coins are short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "foundation/SoundFx.h"
#include "match/Game.h"
#include "menus/GunCellShop.h"
#include "menus/IAPAds.h"
#include "menus/ItemRandom.h"
#include "menus/Shop.h"
#include "menus/TileCellShop.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEffect.h"
#include "scenes/ResultsScreens.h"
#include "scenes/ShopScreens.h"
#include "screens/UINotify.h"
#include "tests/menus/MenusFixture.h"

namespace bf::test {
namespace {

// Drives a real Shop and the real coin offer on one canvas, wired together through a UI component.
// Tests act mostly by tapping and then read the result from Profile, the labels and the cells, so
// what is saved and what is shown are both checked.
class ShopTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        Scene& scene = engine->ActiveScene();
        fx = &scene.CreateObject("SoundFx").AddComponent<SoundFx>();
        Canvas& canvas = Canvas::Create(scene, "Canvas");
        shop = &ShopScreens::BuildShop(canvas.GetRectTransform());
        offer = &ResultsScreens::BuildIapAds(canvas.GetRectTransform());
        auto& ui = canvas.GetGameObject().AddComponent<UI>();
        ui.shop = shop;
        ui.iapAds = offer;
        // Read from the configuration so the tests hold at whatever price it gives; amounts below
        // are written as price, price - 1 or 2 * price.
        price = RemoteConfig::I().remoteData.coinRandomUnlock;
        Step(2);
    }

    // Steps 0.3 s after opening so the shop has settled before anything is pressed. A failed
    // ASSERT here returns from this helper only, not from the calling test.
    void Open(bool gun) {
        gun ? shop->OpenGunShop() : shop->OpenTileShop();
        Step(Frames(0.3f));
        ASSERT_TRUE(shop->IsShown());
    }
    // Taps the centre of the object's rectangle on screen, so the press goes through the pointer
    // instead of calling a handler. A null object fails the test before it is dereferenced.
    void Press(GameObject* object) {
        ASSERT_NE(object, nullptr);
        Tap(object->GetComponent<RectTransform>()->ScreenCenter());
    }
    // The index is the item's position in the shop data. The cell is dereferenced unchecked, so i
    // must name a cell the grid has built.
    GunCellShop& GunCell(int i) { return *shop->gunGridView->CellObject(i)->GetComponent<GunCellShop>(); }
    TileCellShop& TileCell(int i) { return *shop->tileGridView->CellObject(i)->GetComponent<TileCellShop>(); }
    // Names the clip the effects source holds, or gives an empty string when it holds none. It
    // does not tell whether the clip is still playing, and the same sound played twice looks like
    // one.
    std::string LastSound() const { return fx->m_audioSource.Clip() ? fx->m_audioSource.Clip()->Name() : ""; }
    std::string Notice() const { return shop->m_notify->m_message->GetText(); }
    // True only when both buttons are active, so a false result can mean that just one is hidden.
    // The test with nothing locked therefore checks each button separately.
    bool RandomButtonsShown() const {
        return shop->m_btnRandom->ActiveSelf() && shop->m_btnViewAds->ActiveSelf();
    }
    // Starts at 1 because gun 0 is owned in a fresh profile. Passing -1 matches no index and so
    // unlocks every gun.
    void UnlockAllGunsBut(int keep) {
        for (int i = 1; i < static_cast<int>(shop->gunShopData.items.size()); ++i)
            if (i != keep) Profile::SetGunUnlocked(i, true);
    }

    SoundFx* fx = nullptr;
    Shop* shop = nullptr;
    IAPAds* offer = nullptr;
    int price = 0;
};

TEST_F(ShopTest, AFreshProfileHasItemZeroChosenUnlockedAndPreviewed) {
    // The tests reach fixed positions, up to gun 5 and tile 4, so a catalogue too short for them
    // stops here.
    ASSERT_GE(shop->gunShopData.items.size(), 8u);
    ASSERT_GE(shop->tileShopData.items.size(), 8u);
    EXPECT_EQ(Profile::GetCurrentGunSelected(), 0);
    EXPECT_EQ(Profile::GetCurrentTileSelected(), 0);
    EXPECT_FALSE(shop->m_content->ActiveSelf());

    Open(true);
    EXPECT_EQ(shop->gunGridView->Context.SelectedIndex, 0);
    EXPECT_EQ(shop->m_iconGunSelected->GetSprite().name, shop->gunShopData.items[0].player.name);
    EXPECT_TRUE(RandomButtonsShown());
    EXPECT_EQ(shop->m_textCoinUnlock->GetText(), std::to_string(price));
    // Chosen and other cells, unlocked and locked.
    EXPECT_FLOAT_EQ(GunCell(0).image->Alpha(), 0.8f);
    // Gun 0 is chosen and owned: outlined, with no effect on its border. Gun 1 is neither: dimmer,
    // no outline, and its border drawn in greyscale.
    EXPECT_TRUE(GunCell(0).m_outline->ActiveSelf());
    EXPECT_FALSE(GunCell(0).m_uiEffectBorder->Enabled());
    EXPECT_FLOAT_EQ(GunCell(1).image->Alpha(), 0.3f);
    EXPECT_FALSE(GunCell(1).m_outline->ActiveSelf());
    EXPECT_TRUE(GunCell(1).m_uiEffectBorder->Enabled());
    EXPECT_TRUE(GunCell(1).m_iconBorder->Effect().greyscale);

    Press(&shop->m_toggleTile->GetGameObject());
    EXPECT_FALSE(shop->IsGunTab());
    EXPECT_FALSE(shop->gunGridView->GetGameObject().ActiveSelf());
    EXPECT_EQ(shop->m_iconTileSelected->GetSprite().name, shop->tileShopData.items[0].icon.name);
    // A chosen tile is fully opaque, whereas a chosen gun stays at 0.8; the dimmed value of 0.3 is
    // the same for both kinds.
    EXPECT_FLOAT_EQ(TileCell(0).image->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(TileCell(2).image->Alpha(), 0.3f);
    EXPECT_TRUE(TileCell(2).m_uiEffect->Enabled());
}

TEST_F(ShopTest, PressingCellsPlaysTheirSoundAndOnlyUnlockedOnesMoveTheSelection) {
    Open(true);
    Press(&GunCell(3).GetGameObject());
    EXPECT_EQ(LastSound(), "ShopLocked");
    EXPECT_EQ(Notice(), "Not unlocked yet");
    // Neither the grid's selection nor the saved choice may move on a locked press; the two are
    // stored separately, so both are checked.
    EXPECT_EQ(shop->gunGridView->Context.SelectedIndex, 0);
    EXPECT_EQ(Profile::GetCurrentGunSelected(), 0);

    // Written straight to the profile without reopening the shop, so the second press must go by
    // the saved state at that moment and not by how the cell was first drawn.
    Profile::SetGunUnlocked(3, true);
    Press(&GunCell(3).GetGameObject());
    EXPECT_EQ(LastSound(), "ShopSelect");
    EXPECT_EQ(Profile::GetCurrentGunSelected(), 3);
    EXPECT_FLOAT_EQ(GunCell(3).image->Alpha(), 0.8f);
    EXPECT_FLOAT_EQ(GunCell(0).image->Alpha(), 0.3f);
    // Compares addresses: the result must point at the entry in the shop's own data, not at an
    // equal copy.
    EXPECT_EQ(shop->GetGunSelected(), &shop->gunShopData.items[3]);
}

TEST_F(ShopTest, UnderTheUnlockAllSwitchLockedCellsOfBothKindsLookSoundAndSelectAsUnlocked) {
    Game& game = engine->ActiveScene().CreateObject("Game").AddComponent<Game>();
    game.SetEnabled(false);   // only its switch is read here
    game.isunlockAll = true;  // set after the grids were drawn: each press below redraws its grid
    Open(true);
    Press(&GunCell(3).GetGameObject());
    EXPECT_EQ(LastSound(), "ShopSelect");
    EXPECT_EQ(Profile::GetCurrentGunSelected(), 3);
    EXPECT_FLOAT_EQ(GunCell(3).image->Alpha(), 0.8f) << "the chosen gun shows as chosen";
    EXPECT_TRUE(GunCell(3).m_outline->ActiveSelf());
    EXPECT_FALSE(GunCell(3).m_uiEffectBorder->Enabled());
    // Gun 4 was never pressed. It loses its locked look because the press on gun 3 redraws the
    // whole grid.
    EXPECT_FALSE(GunCell(4).m_uiEffectBorder->Enabled()) << "every locked gun shows as selectable";

    Press(&shop->m_toggleTile->GetGameObject());
    Press(&TileCell(2).GetGameObject());
    EXPECT_EQ(LastSound(), "ShopSelect");
    EXPECT_EQ(Profile::GetCurrentTileSelected(), 2);
    EXPECT_FLOAT_EQ(TileCell(2).image->Alpha(), 1.0f);
    EXPECT_TRUE(TileCell(2).m_outline->ActiveSelf());
    EXPECT_FALSE(TileCell(2).m_uiEffect->Enabled());
}

TEST_F(ShopTest, ARandomTileIsPaidForAndSavedBeforeTheReveal) {
    for (int i = 1; i < static_cast<int>(shop->tileShopData.items.size()); ++i)
        if (i != 4) Profile::SetTileUnlocked(i, true);
    // With tile 4 the only one still locked the random pick is certain, and with exactly the price
    // in hand the purchase must leave 0 coins.
    Profile::SetTotalPoint(price);
    Open(false);
    Press(shop->m_btnRandom);
    EXPECT_EQ(Profile::TotalPoint(), 0);
    EXPECT_TRUE(Profile::GetTileUnlocked(4));
    EXPECT_EQ(Profile::GetCurrentTileSelected(), 4);
}

TEST_F(ShopTest, TheLastLockedGunIsWonForExactlyThePriceAndSavedBeforeTheReveal) {
    UnlockAllGunsBut(5);
    Profile::SetTotalPoint(price);
    Open(true);
    ASSERT_TRUE(RandomButtonsShown());
    Press(shop->m_btnRandom);

    EXPECT_EQ(Profile::TotalPoint(), 0);
    // Already saved while the reveal shows it: a game closed now keeps the win.
    EXPECT_TRUE(Profile::GetGunUnlocked(5));
    EXPECT_EQ(Profile::GetCurrentGunSelected(), 5);
    // The buttons go as soon as the last gun is won, while the reveal is still open.
    EXPECT_FALSE(RandomButtonsShown());
    ItemRandom* reveal = shop->CurrentReveal();
    ASSERT_NE(reveal, nullptr);
    // One candidate: no wheel, the winner at once, its sound a second later.
    EXPECT_TRUE(reveal->IsResultShown());
    // The name counts from one, so the item at index 5 is announced as gun 6.
    EXPECT_EQ(reveal->m_title->GetText(), "YOU WON GUN 6");
    EXPECT_EQ(reveal->WheelSteps(), 0);
    EXPECT_EQ(reveal->Shown().name, shop->gunShopData.items[5].iconBorder.name);
    EXPECT_NE(LastSound(), "WheelWin");
    Step(Frames(1.0f));
    EXPECT_EQ(LastSound(), "WheelWin");

    Press(reveal->m_btnOk);
    Step(Frames(0.3f));
    EXPECT_EQ(shop->CurrentReveal(), nullptr);
    EXPECT_EQ(LastSound(), "ItemUnlocked");
    EXPECT_EQ(shop->gunGridView->Context.SelectedIndex, 5);
    // By 0.9 s after OK the reveal's object must have left the scene, not merely been forgotten by
    // the shop.
    Step(Frames(0.6f));
    EXPECT_EQ(engine->ActiveScene().Find("ItemRandom"), nullptr);
}

TEST_F(ShopTest, ShortOfCoinsTheOfferOpensAndNothingIsTakenOrUnlocked) {
    // One coin short is the nearest amount that must be refused; the tests above buy with exactly
    // the price.
    Profile::SetTotalPoint(price - 1);
    Open(false);
    Press(shop->m_btnRandom);
    Step(Frames(0.3f));
    EXPECT_TRUE(offer->m_canvasGroup->Interactable());
    EXPECT_EQ(Profile::TotalPoint(), price - 1);
    // A fresh profile owns the first tile and the colour-safe one.
    EXPECT_TRUE(shop->tileShopData.GetNotUnlockItems().size() == shop->tileShopData.items.size() - 2);
    EXPECT_EQ(shop->CurrentReveal(), nullptr);
}

TEST_F(ShopTest, WithNothingLockedTheRandomButtonsHideAndAnUnlockDoesNothing) {
    UnlockAllGunsBut(-1);
    Profile::SetTotalPoint(price);
    Open(true);
    EXPECT_FALSE(shop->m_btnRandom->ActiveSelf());
    EXPECT_FALSE(shop->m_btnViewAds->ActiveSelf());
    // Called directly because the hidden buttons cannot be pressed; the methods themselves must
    // also cope with an empty list of locked items.
    shop->UnlockItem();
    EXPECT_EQ(shop->CurrentReveal(), nullptr);
    // Checked before paying: nothing to win costs nothing.
    shop->RandomUnlock();
    EXPECT_EQ(Profile::TotalPoint(), price);
    EXPECT_EQ(shop->CurrentReveal(), nullptr);
}

// The colour-safe tile is owned from the start: choosing it is stored, and the random unlock never sells it.
TEST_F(ShopTest, TheColourSafeTileIsFreeSelectableAndNeverARandomWin) {
    // The loop below stops just before this index, so it covers every other tile only while this
    // one is the last in the catalogue. A locked tile placed after it would keep the random
    // buttons shown.
    const int safe = Profile::m_tileColourSafe;
    Open(false);
    Press(&TileCell(safe).GetGameObject());
    EXPECT_EQ(LastSound(), "ShopSelect");
    EXPECT_EQ(Profile::GetCurrentTileSelected(), safe);
    EXPECT_EQ(shop->GetTileSelected(), &shop->tileShopData.items[static_cast<std::size_t>(safe)]);

    // Every other tile owned: nothing is left to win, so nothing is charged.
    for (int i = 1; i < safe; ++i) Profile::SetTileUnlocked(i, true);
    Profile::SetTotalPoint(price);
    // Opened again because the unlocks went straight to the profile; the buttons are then judged
    // against the new state.
    shop->OpenTileShop();
    Step(Frames(0.3f));
    EXPECT_FALSE(RandomButtonsShown());
    shop->RandomUnlock();
    EXPECT_EQ(Profile::TotalPoint(), price);
    EXPECT_EQ(shop->CurrentReveal(), nullptr);
    EXPECT_EQ(Profile::GetCurrentTileSelected(), safe);
}

// The notice once rose from the screen's middle, behind the grid; it belongs between the grid and the
// buttons.
TEST_F(ShopTest, TheNoticeRisesBetweenTheGridAndTheRandomButtons) {
    Open(false);
    const int cells = static_cast<int>(shop->tileShopData.items.size());
    // Starts above any real coordinate so the first cell replaces it. With y growing upwards, a
    // cell's y is its lower edge, and the smallest of them is the bottom of the grid.
    float gridBottom = 1e9f;
    for (int i = 0; i < cells; ++i)
        gridBottom = std::min(
            gridBottom, shop->tileGridView->CellObject(i)->GetComponent<RectTransform>()->CanvasRect().y);
    const Rect button = shop->m_btnRandom->GetComponent<RectTransform>()->CanvasRect();
    shop->m_notify->Show("Don't skip ads. Please try again", 1);
    // The notice moves, so its place is checked on every frame, starting with the one before the
    // first step.
    for (int frame = 0; frame < Frames(0.6f); ++frame) {
        SCOPED_TRACE(frame);
        const Rect line = shop->m_notify->m_rect->CanvasRect();
        EXPECT_LE(line.y + line.h, gridBottom);
        EXPECT_GE(line.y, button.y + button.h);
        Step();
    }
}

// Two presses 80 ms apart: the button takes one until the reveal of its result has closed.
TEST_F(ShopTest, ADoubleTapOnRandomBuysOnce) {
    // Enough for two purchases, so a second one could not fail merely for lack of coins.
    Profile::SetTotalPoint(2 * price);
    Open(true);
    const std::size_t locked = shop->gunShopData.GetNotUnlockItems().size();
    Press(shop->m_btnRandom);
    Step(Frames(0.08f));
    Press(shop->m_btnRandom);
    // Goes past the button, so the shop's own method must also refuse while a reveal is open.
    shop->RandomUnlock();
    EXPECT_EQ(Profile::TotalPoint(), price);
    EXPECT_EQ(shop->gunShopData.GetNotUnlockItems().size(), locked - 1);

    // Once the result was shown and closed, the next press buys again.
    ItemRandom* reveal = shop->CurrentReveal();
    ASSERT_NE(reveal, nullptr);
    // Several guns are locked, so the wheel turns for 3 s and OK is hidden until it stops; 4 s
    // leaves time to spare.
    Step(Frames(4.0f));
    Press(reveal->m_btnOk);
    Step(Frames(0.5f));
    ASSERT_EQ(shop->CurrentReveal(), nullptr);
    Press(shop->m_btnRandom);
    EXPECT_EQ(Profile::TotalPoint(), 0);
    EXPECT_EQ(shop->gunShopData.GetNotUnlockItems().size(), locked - 2);
}

// The reveal on its own, with two pictures: it turns every 0.2 s until the 3 s mark, then stops on the
// winner; OK closes it once, after its fade.
class ItemRandomTest : public ShopTest {};

TEST_F(ItemRandomTest, TwoCandidatesAlternateUntilTheWinnerAtThreeSeconds) {
    // Made from the template without the shop, so the test picks the candidates and the winner
    // itself and no coins or unlocks are involved.
    GameObject& copy = Instantiate(ShopScreens::ItemRandomTemplate());
    ItemRandom& reveal = *copy.GetComponent<ItemRandom>();
    int closed = 0;
    reveal.onClosed = [&closed] { ++closed; };
    const Sprite a = shop->tileShopData.items[1].icon, b = shop->tileShopData.items[2].icon;
    reveal.m_resultName = "TILE 3";
    reveal.Show();
    reveal.Random({a, b}, b);
    EXPECT_FALSE(reveal.m_btnOk->ActiveSelf());

    // Adds an entry only when the picture changes, so a picture held over many frames counts once.
    // This relies on the two sprites having different names.
    std::vector<std::string> seen;
    for (int frame = 0; frame < Frames(2.9f); ++frame) {
        Step();
        if (seen.empty() || seen.back() != reveal.Shown().name) seen.push_back(reveal.Shown().name);
    }
    // At 0.2 s a turn, 2.9 s holds 14.5 turns, so at least 14 pictures must have been seen.
    ASSERT_GE(seen.size(), 14u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? a.name : b.name) << i;
    EXPECT_TRUE(reveal.IsTurning());
    // Nothing claims a win, and nothing bursts, while the wheel still turns.
    EXPECT_EQ(reveal.m_title->GetText(), "");
    EXPECT_EQ(reveal.m_iconRandom->GetTransform().ChildCount(), 0);
    // Takes the time from 2.9 s to 3.1 s, just past the 3 s mark; 3 / 0.2 gives the 15 steps
    // expected below.
    Step(Frames(0.2f));
    EXPECT_FALSE(reveal.IsTurning());
    EXPECT_EQ(reveal.m_title->GetText(), "YOU WON TILE 3");
    EXPECT_GT(reveal.m_iconRandom->GetTransform().ChildCount(), 0);
    EXPECT_EQ(reveal.WheelSteps(), 15);
    EXPECT_EQ(reveal.Shown().name, b.name);
    EXPECT_EQ(LastSound(), "WheelWin");
    EXPECT_TRUE(reveal.m_btnOk->ActiveSelf());

    reveal.Hide();
    reveal.Hide();
    // Still zero straight after both calls, since the callback waits for the fade; the second Hide
    // must not add another.
    EXPECT_EQ(closed, 0);
    Step(Frames(0.3f));
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace bf::test
