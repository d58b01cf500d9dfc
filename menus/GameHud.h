// GameHud: the bar over the menus between matches: the player's total points, the chosen gun swaying, the
// buttons to the settings, the shops and the coins-for-a-video panel, and the gift-box button, shown once the
// gift box holds enough points. Claiming the gift box costs a rewarded video (the AdsComponent on the same
// object) and pays every gift-box point into the total.
#pragma once

#include <vector>

#include "foundation/UIBase.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/tween/Tween.h"

namespace bf {

class Button;
class GameObject;
class Image;
class Text;
class UINotify;
struct ShopGunItem;

class GameHud : public UIBase {
  public:
    static constexpr float kGunSwayX = 30;
    static constexpr float kGunSwaySeconds = 1.5f;
    static constexpr float kCoinEffectSeconds = 2;
    static constexpr float kPayDelaySeconds = 1;

    // ---- scene
    GameObject* m_content = nullptr;
    Button* m_buttonGiftbox = nullptr;
    Text* m_totalPointTMP = nullptr;
    Image* m_gunBorder = nullptr;
    Image* m_gunCenter = nullptr;
    Template m_effectCoin;  // optional
    UINotify* m_notify = nullptr;
    Button* m_settingButton = nullptr;
    Button* m_gunShopButton = nullptr;
    Button* m_tileShopButton = nullptr;
    Button* m_iapAdsButton = nullptr;

    // ---- screen
    void Show() override;
    void Hide() override;
    void Back() override {}

    void SetSprite(const ShopGunItem* gun);

    // ---- buttons
    void ShowSetting();
    void ShowGunShop();
    void ShowTileShop();
    void ShowIAPAds();
    void ShowAds();  // the gift-box claim
    void OnShopClosed();

    // ---- rewarded video outcomes
    void OnAdsSuccess();
    void OnAdsFailed();
    void OnAdsFail();
    void OnAdsNotReady();
    void OnAdsSkipped();

    // ---- profile events
    void OnUpdatePoint();
    void OnUpdateGiftPoint();

    bool IsShown() const;
    bool IsGiftBoxShown() const;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;

  private:
    void OpenShop(bool gun);
    void Notify(const char* text);

    Tween m_gunSway;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
