// IAPAds: the coins-for-a-video panel. It offers RemoteData::iapViewAdsGetCoin coins for a rewarded video,
// played by the AdsComponent on the same object, whose four outcome events the panel answers: a finished
// video pays the coins a second later (real time, so a paused game still pays), anything else only says why
// nothing was paid. Opened by the menu HUD, mode selection and the shop when coins are short.
#pragma once

#include <vector>

#include "foundation/UIBase.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class UINotify;

class IAPAds : public UIBase {
  public:
    // ---- scene
    RectTransform* m_content = nullptr;  // scaled by the animations
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_blurBg = nullptr;
    UINotify* m_notify = nullptr;
    Template m_effectGetCoin;
    Text* m_textCoin = nullptr;
    Button* m_buttonViewAds = nullptr;  // -> ViewAds
    Button* m_buttonClose = nullptr;    // -> Hide

    int m_sibling = 0;  // the panel's drawing-order position, taken when it is created

    void Show() override;
    void Hide() override;
    void Back() override {}

    // Button: plays the video.
    void ViewAds();
    void OnAdsCompleted();
    void OnAdsFailed();
    void OnAdsNotReady();
    void OnAdsSkipped();

    static constexpr float kCoinEffectSeconds = 2.0f;
    static constexpr float kPayDelaySeconds = 1.0f;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;

  private:
    void SetBackdropShown(bool shown);
    void SetAcceptsInput(bool accepts);

    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
