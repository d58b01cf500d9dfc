/*
 * Runs the choice, preview and random winning of gun and tile skins. A cell tap, a tab press and a
 * finished reveal all lead to SelectGunCell or SelectTileCell, which check that the skin is
 * unlocked, store its index in Profile and hand the item to Game. A win goes through UnlockItem,
 * which commits it to Profile before any reveal, and OnRevealClosed then selects it. The toggles
 * are the record of which tab is open, and m_reveal blocks the unlock buttons while a reveal runs.
 * OnStart has to fill the grids before the first selection, since selecting in an empty grid does
 * nothing.
 */
#include "menus/Shop.h"

#include <algorithm>
#include <string>

#include "catalogue/RemoteConfig.h"
#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "foundation/SoundFx.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "menus/AdsComponent.h"
#include "menus/GameHud.h"
#include "menus/IAPAds.h"
#include "menus/ItemRandom.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Wiring.h"
#include "platform/render/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTweens.h"
#include "screens/GunMainGame.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
constexpr float kFade = 0.2f;
constexpr float kPopScale = 1.5f;

int CoinRandomUnlock() {
    return RemoteConfig::I().remoteData.coinRandomUnlock;
}
// Lets the selectors accept locked skins while the game's flag is set; without a Game it is false.
bool UnlockAll() {
    const Game* game = Game::GetInstance();
    return game && game->isunlockAll;
}
void SetShown(GameObject* object, bool shown) {
    object->SetActive(shown);
}
void SetShown(Component* component, bool shown) {
    component->GetGameObject().SetActive(shown);
}
void ShowPicture(Image* image, const Sprite& sprite) {
    image->SetSprite(sprite);
    image->SetNativeSize();
}
// Falls back to the first item for an index outside the list: with 5 items, 7 or -1 gives item 0.
// The pointer leads into the vector itself, so it holds only until the vector is resized or
// reassigned.
template <class T>
T* Selected(std::vector<T>& items, int index) {
    if (items.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(items.size())) index = 0;
    return &items[static_cast<std::size_t>(index)];
}
}  // namespace

// ---- start

void Shop::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_blurBg", m_blurBg)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("gunGridView", gunGridView)
        .Require("tileGridView", tileGridView)
        .Require("m_toggleGun", m_toggleGun)
        .Require("m_toggleTile", m_toggleTile)
        .Require("m_notify", m_notify)
        .Require("m_btnRandom", m_btnRandom)
        .Require("m_btnViewAds", m_btnViewAds)
        .Require("m_iconGunSelected", m_iconGunSelected)
        .Require("m_iconGunCenter", m_iconGunCenter)
        .Require("m_iconTileSelected", m_iconTileSelected)
        .Require("m_textCoinUnlock", m_textCoinUnlock)
        .Require("m_buttonRandom", m_buttonRandom)
        .Require("m_buttonViewAds", m_buttonViewAds)
        .Require("m_buttonClose", m_buttonClose);
}

void Shop::OnCreate() {
    RequireWiring();
    SetAcceptsInput(false);
    m_canvasGroup->SetAlpha(0);
    SetShown(m_blurBg, false);
    SetShown(m_content, false);
}

void Shop::OnStart() {
    // The grids get copies in the same order as the shop data, so the index of a clicked cell is
    // also valid in gunShopData.items and tileShopData.items.
    m_gunShop = gunShopData.items;
    m_tileShop = tileShopData.items;
    tileGridView->OnCellClicked([this](int i) { SelectTileCell(i); });
    tileGridView->UpdateContents(m_tileShop);
    gunGridView->OnCellClicked([this](int i) { SelectGunCell(i); });
    gunGridView->UpdateContents(m_gunShop);
    const auto bind = [this](Button* button, void (Shop::*handler)()) {
        m_subscriptions.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_buttonRandom, &Shop::RandomUnlock);
    bind(m_buttonViewAds, &Shop::ViewAds);
    bind(m_buttonClose, &Shop::Hide);
    // A press on a tab flips its toggle; the tab handler puts both toggles right again.
    m_subscriptions.push_back(m_toggleGun->onValueChanged.Subscribe([this](bool) { OnGunClicked(); }));
    m_subscriptions.push_back(m_toggleTile->onValueChanged.Subscribe([this](bool) { OnTileClicked(); }));
    if (auto* ads = GetComponent<AdsComponent>()) {
        m_subscriptions.push_back(ads->onCompleted.Subscribe([this] { OnAdsCompleted(); }));
        m_subscriptions.push_back(ads->onFailed.Subscribe([this] { OnAdsFailed(); }));
        m_subscriptions.push_back(ads->onSkipped.Subscribe([this] { OnAdsSkipped(); }));
        m_subscriptions.push_back(ads->onAdsNotReady.Subscribe([this] { OnAdsNotReady(); }));
    }
    m_started = true;
    // Runs the stored choice through the normal selectors, so that Game, the menu and the HUD get
    // their skins at startup.
    SelectGunCell(Profile::GetCurrentGunSelected());
    SelectTileCell(Profile::GetCurrentTileSelected());
    Hide();
}

// ---- screen

void Shop::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

void Shop::Show() {
    m_textCoinUnlock->SetText(std::to_string(CoinRandomUnlock()));
    SetShown(m_blurBg, true);
    SetShown(m_content, true);
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, 0.8f);
}

void Shop::Hide() {
    m_sequence.Kill();
    SetAcceptsInput(false);  // a screen on its way out takes no more presses
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, [this] {
        SetShown(m_blurBg, false);
        SetShown(m_content, false);
    });
    // Told at once, so the opener comes back while the shop fades.
    if (auto closed = onClosed) closed();
}

// The content stays active during the fade-out, but input is already off, so a closing shop counts
// as not shown.
bool Shop::IsShown() const {
    return m_content->ActiveInHierarchy() && m_canvasGroup->Interactable();
}

void Shop::OpenGunShop() {
    OnGunClicked();
    Show();
}

void Shop::OpenTileShop() {
    OnTileClicked();
    Show();
}

bool Shop::IsGunTab() const {
    return m_toggleGun->IsOn();
}

// ---- tabs

void Shop::OnGunClicked() {
    SetShown(gunGridView, true);
    // Set silently because the change events of both toggles lead to the tab handlers: a notifying
    // set of the tile toggle would call OnTileClicked, which would flip the tab back.
    m_toggleGun->SetIsOnWithoutNotify(true);
    m_toggleTile->SetIsOnWithoutNotify(false);
    const int i = Profile::GetCurrentGunSelected();
    SelectGunCell(i);
    gunGridView->ScrollTo(i, kScrollSeconds, Ease::Linear, GridAlignment::Middle);
    SetShown(tileGridView, false);
    ShowRandomButtons(!gunShopData.GetNotUnlockItems().empty());
    // SelectGunCell returns before its own preview when the stored gun is locked, so the preview
    // is asked for again here.
    PreviewGun(i);
}

// Mirrors OnGunClicked. Going through SelectTileCell also plays the stored tile's hit effect when
// the tile is unlocked and has one, so opening the tab shows it.
void Shop::OnTileClicked() {
    SetShown(tileGridView, true);
    SetShown(gunGridView, false);
    m_toggleTile->SetIsOnWithoutNotify(true);
    m_toggleGun->SetIsOnWithoutNotify(false);
    const int i = Profile::GetCurrentTileSelected();
    SelectTileCell(i);
    tileGridView->ScrollTo(i, kScrollSeconds, Ease::Linear, GridAlignment::Middle);
    ShowRandomButtons(!tileShopData.GetNotUnlockItems().empty());
    PreviewTile(i);
}

void Shop::ShowRandomButtons(bool shown) {
    SetShown(m_btnRandom, shown);
    SetShown(m_btnViewAds, shown);
}

// ---- selection

void Shop::Pop(Image& icon) {
    Transform& t = icon.GetTransform();
    // Ends the shrink of an earlier pop; on quick taps two tweens would otherwise set the same
    // scale.
    Tweens::Kill(&t);
    t.SetLocalScale(Vec3::One() * kPopScale);
    ScaleTo(t, 1, kFade);
}

// An index outside the list leaves the current pictures standing. The selected-gun and
// selected-tile icons exclude each other: showing one hides the other.
void Shop::PreviewGun(int index) {
    if (index < 0 || index >= static_cast<int>(gunShopData.items.size())) return;
    const ShopGunItem& item = gunShopData.items[static_cast<std::size_t>(index)];
    ShowPicture(m_iconGunCenter, item.target_center);
    ShowPicture(m_iconGunSelected, item.player);
    SetShown(m_iconGunSelected, true);
    Pop(*m_iconGunSelected);
    SetShown(m_iconTileSelected, false);
}

void Shop::PreviewTile(int index) {
    if (index < 0 || index >= static_cast<int>(tileShopData.items.size())) return;
    ShowPicture(m_iconTileSelected, tileShopData.items[static_cast<std::size_t>(index)].icon);
    SetShown(m_iconGunSelected, false);
    SetShown(m_iconTileSelected, true);
    Pop(*m_iconTileSelected);
}

// An empty grid or an index out of range is ignored silently, while a locked gun gets a notice:
// with 4 guns, -1 and 4 do nothing, and 2 while locked shows the text. Nothing is changed before
// these tests pass.
void Shop::SelectGunCell(int index) {
    if (gunGridView->Items().empty()) return;
    if (index < 0 || index >= static_cast<int>(gunShopData.items.size())) return;
    if (!Profile::GetGunUnlocked(index) && !UnlockAll()) return Notify("Not unlocked yet");
    gunGridView->UpdateSelection(index);
    // Points into gunShopData.items, not the copy in m_gunShop. Game, menu and HUD receive this
    // pointer, so the vector must not be resized while they use it.
    ShopGunItem* item = &gunShopData.items[static_cast<std::size_t>(index)];
    if (Game* game = Game::GetInstance()) game->gun = item;
    Profile::SetCurrentGunSelected(index);
    PreviewGun(index);
    if (UI* ui = UI::GetInstance()) {
        if (ui->mainGame) ui->mainGame->SetSprite(item);
        if (ui->gameHud) ui->gameHud->SetSprite(item);
    }
    if (Game* game = Game::GetInstance(); game && game->Gun()) game->Gun()->SetSprite(item);
}

void Shop::SelectTileCell(int index) {
    if (tileGridView->Items().empty()) return;
    if (index < 0 || index >= static_cast<int>(tileShopData.items.size())) return;
    if (!Profile::GetTileUnlocked(index) && !UnlockAll()) return Notify("Not unlocked yet");
    tileGridView->UpdateSelection(index);
    Profile::SetCurrentTileSelected(index);
    ShopTileItem* item = &tileShopData.items[static_cast<std::size_t>(index)];
    if (Game* game = Game::GetInstance()) game->tile = item;
    PreviewTile(index);
    if (item->effect) {
        // The hit effect is drawn in the world, so it goes where the preview is on screen.
        GameObject& effect = Instantiate(item->effect, &m_iconTileSelected->GetTransform());
        if (const Camera* camera = Camera::Main(); camera && m_iconTileSelected->GetRectTransform()) {
            const Vec2 at = m_iconTileSelected->GetRectTransform()->ScreenCenter();
            Vec3 world = camera->ScreenToWorld({at.x, at.y, 0});
            world.z = 0;
            effect.GetTransform().SetPosition(world);
        }
        // The link ends the delayed call together with the effect, so the captured reference is
        // not used if something else destroys the object earlier.
        Tween::DelayedCall(kPreviewEffectSeconds, [&effect] { Destroy(effect); }).SetLink(effect);
    }
    // Stands outside the test above, so the pool is given the new tile's setting even when that
    // tile has no effect.
    if (ObjectPooler* pool = ObjectPooler::GetInstance())
        pool->ReplacePoolObjectByName(Profile::m_poolEffect, item->effect);
}

ShopGunItem* Shop::GetGunSelected() {
    return Selected(gunShopData.items, Profile::GetCurrentGunSelected());
}

ShopTileItem* Shop::GetTileSelected() {
    return Selected(tileShopData.items, Profile::GetCurrentTileSelected());
}

// ---- random unlock

void Shop::RandomUnlock() {
    // One press per purchase: a second tap while the reveal shows the first would buy again.
    if (m_reveal) return;
    // Tested before the price, so that a player who owns everything in this tab is not sent to the
    // iapAds screen.
    const bool nothingLeft =
        IsGunTab() ? gunShopData.GetNotUnlockItems().empty() : tileShopData.GetNotUnlockItems().empty();
    if (nothingLeft) return;
    // A price below zero from the configuration counts as free. With a price of 200, 150 coins
    // open the iapAds screen, while exactly 200 are enough and leave 0.
    const int price = std::max(0, CoinRandomUnlock());
    if (Profile::TotalPoint() < price) {
        if (UI* ui = UI::GetInstance(); ui && ui->iapAds) ui->iapAds->Show();
        return;
    }
    UnlockItem(price);
}

void Shop::ViewAds() {
    if (m_reveal) return;
    if (auto* ads = GetComponent<AdsComponent>()) ads->Show();
}

// The price stays at its default of 0. The tab open when the video completes decides whether a gun
// or a tile is won.
void Shop::OnAdsCompleted() {
    UnlockItem();
}

void Shop::OnAdsFailed() {
    Notify("Ads has failed. Please try again");
}

void Shop::OnAdsSkipped() {
    Notify("Don't skip ads. Please try again");
}

void Shop::OnAdsNotReady() {
    Notify("Ads is not available");
}

void Shop::Notify(const char* text) {
    m_notify->Show(text, kNotifySeconds);
}

// The list of locked items is read before the win is recorded, so the won item is still in it: the
// reveal gets its picture among the others, and lockedCount counts it.
void Shop::UnlockItem(int price) {
    const bool gun = IsGunTab();
    std::vector<Sprite> pictures;
    Sprite result;
    int index = -1;
    std::size_t lockedCount = 0;
    if (gun) {
        const auto locked = gunShopData.GetNotUnlockItems();
        if (locked.empty()) return;
        // Needs Range to leave out its upper bound: with 3 locked guns the index must be 0, 1 or
        // 2.
        const ShopGunItem* won =
            locked[static_cast<std::size_t>(Random::Range(0, static_cast<int>(locked.size())))];
        index = gunShopData.GetIndex(won);
        // Saved before the reveal, which only shows it; paid in the same commit, so a stop in between
        // keeps both or neither.
        Profile::Transaction purchase;
        if (price > 0) Profile::AddTotalPoint(-price);
        Profile::SetGunUnlocked(index, true);
        Profile::SetCurrentGunSelected(index);
        for (const ShopGunItem* item : locked) pictures.push_back(item->iconBorder);
        result = won->iconBorder;
        lockedCount = locked.size();
    } else {
        const auto locked = tileShopData.GetNotUnlockItems();
        if (locked.empty()) return;
        const ShopTileItem* won =
            locked[static_cast<std::size_t>(Random::Range(0, static_cast<int>(locked.size())))];
        index = tileShopData.GetIndex(won);
        // Lives to the end of this branch, so the purchase is finished before the reveal is
        // created below.
        Profile::Transaction purchase;
        if (price > 0) Profile::AddTotalPoint(-price);
        Profile::SetTileUnlocked(index, true);
        Profile::SetCurrentTileSelected(index);
        for (const ShopTileItem* item : locked) pictures.push_back(item->icon);
        result = won->icon;
        lockedCount = locked.size();
    }

    if (m_itemRandomPrefab) {
        GameObject& copy = Instantiate(m_itemRandomPrefab, GetTransform().Parent());
        if (auto* reveal = copy.GetComponent<ItemRandom>()) {
            m_reveal = reveal;
            reveal->m_resultName = (gun ? "GUN " : "TILE ") + std::to_string(index + 1);
            reveal->Show();
            reveal->Random(std::move(pictures), std::move(result));
            // A Ref instead of `this`, because the reveal can outlive the shop; the callback then
            // does nothing.
            Ref<Shop> self(this);
            reveal->onClosed = [self, gun, index] {
                if (Shop* shop = self.Get()) shop->OnRevealClosed(gun, index);
            };
        }
    } else {
        OnRevealClosed(gun, index);
    }
    // The count still includes the item just won: 3 leaves 2 to win and keeps the buttons, 1
    // leaves none and hides them.
    ShowRandomButtons(lockedCount > 1);
}

// Takes the kind from the purchase, not from IsGunTab, since the tab may have changed during the
// reveal. Releasing m_reveal lets the unlock buttons work again; the selector then passes the win,
// already stored, on to Game and the grid.
void Shop::OnRevealClosed(bool gun, int index) {
    m_reveal.Reset();
    if (gun) {
        SelectGunCell(index);
        gunGridView->ScrollTo(index, kScrollSeconds, Ease::Linear, GridAlignment::Middle);
    } else {
        SelectTileCell(index);
        tileGridView->ScrollTo(index, kScrollSeconds, Ease::Linear, GridAlignment::Middle);
    }
    if (SoundFx* fx = SoundFx::GetInstance()) fx->PlayOneShot(m_unlockFinishedItemsfx, 0, false);
}

ItemRandom* Shop::CurrentReveal() const {
    return m_reveal.Get();
}

}  // namespace bf
