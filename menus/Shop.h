// Shop: the gun and tile shop screen. Two tabs, each a grid of skins; any unlocked skin can be chosen, and
// locked ones are won only at random — for coins or for a rewarded video — after which a reveal shows the
// win. The chosen gun and tile are kept in the profile and dress the match, its HUD and the menu.
//
// The win is saved before the reveal starts, so closing the game during the reveal keeps it; the reveal only
// shows what was already decided.
#pragma once

#include <functional>
#include <vector>

#include "foundation/ShopGunItem.h"
#include "foundation/ShopTileItem.h"
#include "foundation/UIBase.h"
#include "menus/GunShopGridView.h"
#include "menus/ShopGunData.h"
#include "menus/ShopTileData.h"
#include "menus/TileShopGridView.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/tween/Sequence.h"

namespace bf {

class CanvasGroup;
class GameObject;
class Image;
class ItemRandom;
class Text;
class Toggle;
class UINotify;

class Shop : public UIBase {
  public:
    static constexpr float kNotifySeconds = 1;
    static constexpr float kPreviewEffectSeconds = 2;
    static constexpr float kScrollSeconds = 0.2f;

    // ---- scene
    GameObject* m_content = nullptr;
    Image* m_blurBg = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    TileShopGridView* tileGridView = nullptr;
    GunShopGridView* gunGridView = nullptr;
    ShopGunData gunShopData;
    ShopTileData tileShopData;
    Toggle* m_toggleGun = nullptr;
    Toggle* m_toggleTile = nullptr;
    UINotify* m_notify = nullptr;
    GameObject* m_btnRandom = nullptr;
    GameObject* m_btnViewAds = nullptr;
    Template m_itemRandomPrefab;  // optional: without it an unlock shows no reveal
    Image* m_iconGunSelected = nullptr;
    Image* m_iconGunCenter = nullptr;
    Image* m_iconTileSelected = nullptr;
    ClipPtr m_unlockFinishedItemsfx;
    Text* m_textCoinUnlock = nullptr;
    // Optional controls bound when the shop starts (a scene may bind them itself instead).
    Button* m_buttonRandom = nullptr;
    Button* m_buttonViewAds = nullptr;
    Button* m_buttonClose = nullptr;

    // Invoked when the shop starts hiding; the screen that opened it sets it.
    std::function<void()> onClosed;

    // ---- screen
    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const;

    void OpenGunShop();
    void OpenTileShop();
    void OnGunClicked();
    void OnTileClicked();
    void SelectGunCell(int index);
    void SelectTileCell(int index);

    void RandomUnlock();
    void ViewAds();
    // Wins a random locked item of the open tab for `price` coins: coins, item and selection are stored in
    // one transaction before the reveal shows it. Nothing happens (and nothing is paid) when nothing is left.
    void UnlockItem(int price = 0);
    void OnAdsCompleted();
    void OnAdsFailed();
    void OnAdsSkipped();
    void OnAdsNotReady();

    // The selected skin (the profile's selection; the first item when that is out of range), nullptr when
    // the scene gave none.
    ShopTileItem* GetTileSelected();
    ShopGunItem* GetGunSelected();

    // The reveal running now, nullptr when none.
    ItemRandom* CurrentReveal() const;
    bool IsGunTab() const;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;

  private:
    void PreviewGun(int index);
    void PreviewTile(int index);
    void Pop(Image& icon);
    void ShowRandomButtons(bool shown);
    void Notify(const char* text);
    void SetAcceptsInput(bool accepts);
    void OnRevealClosed(bool gun, int index);

    std::vector<ShopGunItem> m_gunShop;
    std::vector<ShopTileItem> m_tileShop;
    Sequence m_sequence;
    Ref<ItemRandom> m_reveal;
    bool m_started = false;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
