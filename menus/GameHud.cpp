/*
 * Runs the menu bar with its coin total, gift box, gun picture and buttons for settings, shops and
 * ads. OnStart subscribes to the profile, button and video events, and the profile ones keep the
 * total and the gift box up to date. A press on the gift box plays a rewarded video, whose
 * completion pays the box into the total after a short delay. Opening a shop hides the song list,
 * and the shop's onClosed callback brings it back.
 */
#include "menus/GameHud.h"

#include <string>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "foundation/ShopGunItem.h"
#include "menus/AdsComponent.h"
#include "menus/IAPAds.h"
#include "menus/ListSongLoader.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "screens/GunMainGame.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
void SetShown(GameObject* object, bool shown) {
    object->SetActive(shown);
}
// Read from the remote config at each call rather than cached, so a changed size applies at the
// next use.
int GiftBoxSize() {
    return RemoteConfig::I().remoteData.maxPointInGifxbox;
}
}  // namespace

void GameHud::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_buttonGiftbox", m_buttonGiftbox)
        .Require("m_totalPointTMP", m_totalPointTMP)
        .Require("m_gunBorder", m_gunBorder)
        .Require("m_gunCenter", m_gunCenter)
        .Require("m_notify", m_notify)
        .Require("m_settingButton", m_settingButton)
        .Require("m_gunShopButton", m_gunShopButton)
        .Require("m_tileShopButton", m_tileShopButton)
        .Require("m_iapAdsButton", m_iapAdsButton);
}

void GameHud::OnStart() {
    m_subscriptions.push_back(Profile::onUpdateGiftPoint.Subscribe([this] { OnUpdateGiftPoint(); }));
    m_subscriptions.push_back(Profile::onUpdatePoint.Subscribe([this] { OnUpdatePoint(); }));
    const auto bind = [this](Button* button, void (GameHud::*handler)()) {
        m_subscriptions.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_settingButton, &GameHud::ShowSetting);
    bind(m_gunShopButton, &GameHud::ShowGunShop);
    bind(m_tileShopButton, &GameHud::ShowTileShop);
    bind(m_iapAdsButton, &GameHud::ShowIAPAds);
    bind(m_buttonGiftbox, &GameHud::ShowAds);
    // The component is optional: without it a press on the gift box does nothing, since ShowAds
    // looks it up the same way.
    if (auto* ads = GetComponent<AdsComponent>()) {
        m_subscriptions.push_back(ads->onCompleted.Subscribe([this] { OnAdsSuccess(); }));
        m_subscriptions.push_back(ads->onFailed.Subscribe([this] { OnAdsFailed(); }));
        m_subscriptions.push_back(ads->onAdsNotReady.Subscribe([this] { OnAdsNotReady(); }));
        m_subscriptions.push_back(ads->onSkipped.Subscribe([this] { OnAdsSkipped(); }));
    }

    // The events above report later changes, so the values already stored are drawn once here.
    OnUpdatePoint();
    OnUpdateGiftPoint();
    if (RectTransform* gun = m_gunBorder->GetRectTransform()) {
        // Starts at one end of the sway so that each pass covers the full width to kGunSwayX; the
        // yoyo loop then swings it back and forth without end.
        gun->SetAnchoredPosition({-kGunSwayX, gun->AnchoredPosition().y});
        m_gunSway =
            AnchorPosXTo(*gun, kGunSwayX, kGunSwaySeconds).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    }
}

// ---- screen

void GameHud::Show() {
    if (UI::Active() && UI::I().mainGame) UI::I().mainGame->Hide();
    SetShown(m_content, true);
}

void GameHud::Hide() {
    SetShown(m_content, false);
}

bool GameHud::IsShown() const {
    return m_content->ActiveSelf();
}

void GameHud::SetSprite(const ShopGunItem* gun) {
    if (!gun) return;
    m_gunBorder->SetSprite(gun->player);
    // Resized after the sprite changes, because gun pictures can differ in size and the image
    // would otherwise keep its earlier dimensions.
    m_gunBorder->SetNativeSize();
    m_gunCenter->SetSprite(gun->target_center);
    m_gunCenter->SetNativeSize();
}

// ---- buttons

void GameHud::ShowSetting() {
    if (UI::Active() && UI::I().setting) UI::I().setting->Show();
}

void GameHud::OpenShop(bool gun) {
    Shop* shop = UI::Active() ? UI::I().shop : nullptr;
    if (!shop) return;
    // The tab is picked before Show, so the shop opens on the right kind of item.
    if (gun) {
        shop->OnGunClicked();
    } else {
        shop->OnTileClicked();
    }
    shop->Show();
    if (UI::I().listSongLoader) UI::I().listSongLoader->Hide();
    shop->onClosed = [this] { OnShopClosed(); };
}

void GameHud::ShowGunShop() {
    OpenShop(true);
}

void GameHud::ShowTileShop() {
    OpenShop(false);
}

void GameHud::OnShopClosed() {
    if (!UI::Active()) return;
    // Dropped after one use, so a later close of a shop opened elsewhere does not bring up the
    // song list.
    if (UI::I().shop) UI::I().shop->onClosed = nullptr;
    if (UI::I().listSongLoader) UI::I().listSongLoader->Show();
}

void GameHud::ShowIAPAds() {
    if (UI::Active() && UI::I().iapAds) UI::I().iapAds->Show();
}

void GameHud::ShowAds() {
    if (auto* ads = GetComponent<AdsComponent>()) ads->Show();
}

// ---- rewarded video outcomes

void GameHud::OnAdsSuccess() {
    if (m_effectCoin) {
        GameObject& effect = Instantiate(m_effectCoin, &GetTransform());
        // Linked to the effect, so the timer ends with it and does not destroy an object that has
        // already gone.
        Tween::DelayedCall(kCoinEffectSeconds, [&effect] { Destroy(effect); }).SetLink(effect);
    }
    // The coins are paid even when the bar has gone meanwhile, so the call keeps its own handle rather than
    // being bound to the bar.
    Ref<GameHud> self(this);
    Tween::DelayedCall(kPayDelaySeconds, [self] {
        // Everything in the box is paid, though the message names the configured size.
        {
            // Paid and emptied in one commit, so a stop in between neither pays twice nor loses the box.
            Profile::Transaction claim;
            // The box is read when the delay ends, so points added during the wait are paid too.
            // This has to come before the next line empties it.
            Profile::AddTotalPoint(Profile::GiftPoint());
            Profile::SetGiftPoint(0);
        }
        // Only the message depends on the bar; the payment above is done by then.
        if (GameHud* hud = self.Get())
            hud->Notify(("You got " + std::to_string(GiftBoxSize()) + " coins").c_str());
    });
}

void GameHud::Notify(const char* text) {
    m_notify->Show(text, 1);
}

void GameHud::OnAdsFailed() {
    Notify("Ads has failed. Please try again");
}

void GameHud::OnAdsFail() {
    Notify("Ads has failed. Please try again");
}

void GameHud::OnAdsNotReady() {
    Notify("Ads is not available");
}

void GameHud::OnAdsSkipped() {
    Notify("Don't skip ads. Please try again");
}

// ---- profile

void GameHud::OnUpdatePoint() {
    m_totalPointTMP->SetText(std::to_string(Profile::TotalPoint()));
}

void GameHud::OnUpdateGiftPoint() {
    // At a configured size of 100, 99 points keep the button hidden and 100 show it.
    m_buttonGiftbox->GetGameObject().SetActive(Profile::GiftPoint() >= GiftBoxSize());
}

bool GameHud::IsGiftBoxShown() const {
    return m_buttonGiftbox->GetGameObject().ActiveSelf();
}

}  // namespace bf
