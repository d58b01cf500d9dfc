/*
 * Runs the panel that trades a rewarded video for coins. Creation leaves it invisible and deaf to
 * input; Show raises it above its siblings and Hide puts it back once the closing animation ends.
 * The video's outcome comes back through the AdsComponent's events, and only completion leads to a
 * payment. Opening and closing share one sequence, so each kills the other's before starting its
 * own.
 */
#include "menus/IAPAds.h"

#include <string>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "menus/AdsComponent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
int CoinsForVideo() {
    return RemoteConfig::I().remoteData.iapViewAdsGetCoin;
}
}  // namespace

void IAPAds::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_blurBg", m_blurBg)
        .Require("m_notify", m_notify)
        .Require("m_textCoin", m_textCoin)
        .Require("m_buttonViewAds", m_buttonViewAds)
        .Require("m_buttonClose", m_buttonClose);
}

void IAPAds::OnCreate() {
    RequireWiring();
    // Read before any Show moves the panel to the end, since Hide restores this position.
    m_sibling = GetTransform().GetSiblingIndex();
    SetAcceptsInput(false);
    m_canvasGroup->SetAlpha(0);
    SetBackdropShown(false);
}

void IAPAds::OnStart() {
    m_subscriptions.push_back(m_buttonViewAds->onClick.Subscribe([this] { ViewAds(); }));
    m_subscriptions.push_back(m_buttonClose->onClick.Subscribe([this] { Hide(); }));
    AdsComponent* ads = GetComponent<AdsComponent>();
    // Without the component the close button still works, as it is bound above, and ViewAds does
    // nothing.
    if (!ads) return;
    m_subscriptions.push_back(ads->onCompleted.Subscribe([this] { OnAdsCompleted(); }));
    m_subscriptions.push_back(ads->onFailed.Subscribe([this] { OnAdsFailed(); }));
    m_subscriptions.push_back(ads->onAdsNotReady.Subscribe([this] { OnAdsNotReady(); }));
    m_subscriptions.push_back(ads->onSkipped.Subscribe([this] { OnAdsSkipped(); }));
}

void IAPAds::SetBackdropShown(bool shown) {
    m_blurBg->GetGameObject().SetActive(shown);
}

void IAPAds::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

void IAPAds::Show() {
    m_textCoin->SetText(std::to_string(CoinsForVideo()));
    GetTransform().SetAsLastSibling();
    SetBackdropShown(true);
    // A closing animation left running would end by hiding the backdrop and lowering the panel
    // that has just been reopened.
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, 0.9f);
}

void IAPAds::Hide() {
    m_sequence.Kill();
    // Backdrop and drawing order are restored only in the callback, so the panel stays on top
    // while it fades.
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, [this] {
        SetBackdropShown(false);
        GetTransform().SetSiblingIndex(m_sibling);
    });
}

void IAPAds::ViewAds() {
    if (AdsComponent* ads = GetComponent<AdsComponent>()) ads->Show();
}

void IAPAds::OnAdsCompleted() {
    if (m_effectGetCoin) {
        GameObject& effect = Instantiate(m_effectGetCoin);
        effect.GetTransform().SetPosition({0, 0, 0});
        // Linked to the effect, not the panel: the captured reference is used only while the
        // effect exists, and closing the panel doesn't leave the effect behind.
        Tween::DelayedCall(kCoinEffectSeconds, [&effect] { Destroy(effect); }).SetLink(effect);
    }
    // The coins are paid even when the panel has gone meanwhile, so the call keeps its own handle rather
    // than being bound to the panel.
    Ref<IAPAds> self(this);
    // Read once, so the sum paid and the sum in the message agree even if the configuration
    // changes during the delay.
    const int coins = CoinsForVideo();
    Tween::DelayedCall(
        kPayDelaySeconds,
        [self, coins] {
            // Paid before the handle is looked at; a panel that has gone costs the player only the
            // message.
            Profile::AddTotalPoint(coins);
            IAPAds* panel = self.Get();
            if (panel && panel->m_notify)
                panel->m_notify->Show("You got " + std::to_string(coins) + " coins", 1);
        },
        true);
}

void IAPAds::OnAdsFailed() {
    m_notify->Show("Ads has failed. Please try again", 1);
}

void IAPAds::OnAdsNotReady() {
    m_notify->Show("Ads is not available", 1);
}

void IAPAds::OnAdsSkipped() {
    m_notify->Show("Don't skip ads. Please try again", 1);
}

}  // namespace bf
