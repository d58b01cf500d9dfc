/*
 * Fades a canvas group to zero in an endless loop until the component is destroyed; with no group
 * found, nothing starts.
 */
#include "screens/Fade.h"

#include "platform/core/GameObject.h"
#include "platform/tween/LoopType.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace bf {

void Fade::OnStart() {
    if (!m_canvas) m_canvas = GetComponent<CanvasGroup>();
    if (!m_canvas) return;
    m_tween.Kill();
    m_tween = FadeTo(*m_canvas, 0, m_timeFade).SetLoops(-1, LoopType::Restart).SetEase(Ease::Linear);
}

void Fade::OnDestroy() {
    m_tween.Kill();
}

}  // namespace bf
