#include "screens/UINotify.h"

#include <utility>

#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace bf {

void UINotify::Show(std::string text, float time) {
    if (m_message) m_message->SetText(std::move(text));
    if (!m_rect || !m_canvasGroup) return;
    // The sequence is registered under the rectangle, so stopping the rectangle's tweens stops all of it,
    // fades included; a half-run fade out would otherwise keep fighting the new fade in.
    if (m_notifySq.IsActive()) Tweens::Kill(TweenKey(*m_rect));
    m_notifySq.Kill();

    // Restarted from the bottom and transparent at once, so the new text never shows where the old one was.
    m_rect->SetAnchoredPosition({m_rect->AnchoredPosition().x, 0});
    m_canvasGroup->SetAlpha(0);
    Ref<RectTransform> rect(*m_rect);
    m_notifySq = Sequence::Create()
                     .Append(FadeTo(*m_canvasGroup, 1, kFadeSeconds))
                     .Join(AnchorPosYTo(*m_rect, kRise, kFadeSeconds))
                     .AppendInterval(time)
                     .Append(FadeTo(*m_canvasGroup, 0, kFadeSeconds))
                     .SetTarget(TweenKey(*m_rect), [rect] { return rect.Get() != nullptr; });
}

}  // namespace bf
