/*
 * Plays a short scale pop when the control is pressed and calls Action on a click, with
 * m_finishedAnim as the gate between pops.
 */
#include "screens/ButtonAnimation.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"

namespace bf {

void ButtonAnimation::PlayAnim() {
    if (!m_finishedAnim) return;
    m_finishedAnim = false;
    Transform& t = GetTransform();
    Sequence sequence = Sequence::Create();
    // From makes 1.1 the starting scale and the present scale the end.
    sequence.Append(ScaleXTo(t, kPopScale, kPopSeconds).From());
    sequence.Join(ScaleYTo(t, kPopScale, kPopSeconds).From());
    sequence.SetLink(*this).OnComplete([this] { m_finishedAnim = true; });
}

void ButtonAnimation::OnPointerDown(const PointerEventData&) {
    PlayAnim();
}

void ButtonAnimation::OnPointerClick(const PointerEventData&) {
    Action();
}

}  // namespace bf
