/*
 * Drives the overlay with tweens, keeping a handle on each delayed or running step so that a newer
 * request can stop an older one. Show resets the progress and fades in, UpdatePercent carries each
 * new value to the bar and its text, and both ways of hiding end in FadeOut. Callbacks that run
 * later hold a Ref to the component and test it before use.
 */
#include "catalogue/Loading.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace bf {

std::string Loading::PercentText(float fill) {
    return "Loading ... " + std::to_string(static_cast<int>(Clamp01(fill) * 100)) + " %";
}

void Loading::Show(std::function<void()> onCompleted) {
    m_hideCall.Kill();
    // A fill tween left from the last load would keep pushing the bar towards 1 after the reset
    // below.
    m_fillTween.Kill();
    UpdatePercent(0);
    SetProgressShown(true);
    Ref<Loading> self(*this);
    auto done = [self, onCompleted = std::move(onCompleted)] {
        if (self && onCompleted) onCompleted();
    };
    if (m_canvasGroup) {
        m_canvasGroup->SetBlocksRaycasts(true);
        m_canvasGroup->SetInteractable(true);
        // A fade-out still running would pull the alpha down against this fade-in.
        Tweens::Kill(m_canvasGroup);
        FadeTo(*m_canvasGroup, 1, 0.2f).OnComplete(std::move(done));
    } else {
        Tween::DelayedCall(0.2f, std::move(done)).SetTarget(this, [self] { return self.Get() != nullptr; });
    }
}

void Loading::UpdatePercent(float percent) {
    m_fill = Clamp01(percent);
    if (m_progress) m_progress->SetFillAmount(m_fill);
    if (m_textPercent) m_textPercent->SetText(PercentText(m_fill));
}

void Loading::Hide(float delay) {
    // The newest request wins: Hide(3) followed at once by Hide(1) fades out once, after 1 s.
    m_hideCall.Kill();
    Ref<Loading> self(*this);
    m_hideCall = Tween::DelayedCall(
                     delay,
                     [self] {
                         if (self) self->FadeOut();
                     },
                     true)
                     .SetTarget(this, [self] { return self.Get() != nullptr; });
}

void Loading::ForceHide() {
    m_hideCall.Kill();
    FadeOut();
}

void Loading::FadeOut() {
    if (!m_canvasGroup) return;
    SetProgressShown(false);
    m_canvasGroup->SetBlocksRaycasts(false);
    m_canvasGroup->SetInteractable(false);
    Tweens::Kill(m_canvasGroup);
    FadeTo(*m_canvasGroup, 0, 0.5f);
}

void Loading::SetProgressShown(bool shown) {
    if (m_textPercent) m_textPercent->GetGameObject().SetActive(shown);
    if (m_bar) m_bar->SetActive(shown);
}

void Loading::HideAfterDownloadFinished(float delay) {
    if (m_fill < 1) {
        m_fillTween.Kill();
        Ref<Loading> self(*this);
        // Runs from the current fill, say 0.4, up to 1 alongside Hide's delay, not before it, so a
        // delay under 0.5 s drops the bar before it is full.
        m_fillTween = Tween::Float([self] { return self ? self->m_fill : 1.0f; },
                                   [self](float fill) {
                                       if (self) self->UpdatePercent(fill);
                                   },
                                   1, 0.5f)
                          .SetTarget(this, [self] { return self.Get() != nullptr; });
    }
    Hide(delay);
}

void Loading::PlayNotifyText(std::optional<std::string> text) {
    if (text && m_textNotify) m_textNotify->SetText(std::move(*text));
    if (m_notifySq.IsActive()) {
        m_notifySq.Kill();
        if (m_notify) Tweens::Kill(TweenKey(*m_notify));
        if (m_canvasGroupNotify) Tweens::Kill(m_canvasGroupNotify);
    }
    if (!m_notify || !m_canvasGroupNotify) return;
    // Each play restarts transparent at height 0: 0.5 s rising to 100 while fading in, 1 s held,
    // 0.5 s fading out, 2 s in all.
    m_notify->SetAnchoredPosition({m_notify->AnchoredPosition().x, 0});
    m_canvasGroupNotify->SetAlpha(0);
    m_notifySq = Sequence::Create()
                     .Append(FadeTo(*m_canvasGroupNotify, 1, 0.5f))
                     .Join(AnchorPosYTo(*m_notify, 100, 0.5f))
                     .AppendInterval(1)
                     .Append(FadeTo(*m_canvasGroupNotify, 0, 0.5f));
}

void Loading::OnSingletonDestroy() {
    m_hideCall.Kill();
    m_fillTween.Kill();
    m_notifySq.Kill();
}

}  // namespace bf
