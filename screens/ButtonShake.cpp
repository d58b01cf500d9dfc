/*
 * Builds the wobble once in OnStart as a paused sequence and replays it through PlayShake, which
 * needs that sequence to exist. ButtonShake replays it on a press, Shake from an endless routine,
 * and PointerDown offers a guarded replay to callers. The scale at start is stored as the size the
 * growth is measured from.
 */
#include "screens/ButtonShake.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace bf {

void ShakeBase::OnStart() {
    if (!targetTransform) targetTransform = &GetTransform();
    _originalScale = targetTransform->LocalScale();
    _minRotate = {0, 0, -m_angle};
    _maxRotate = {0, 0, m_angle};
    if (!m_button) m_button = GetComponent<Button>();
    Transform& target = *targetTransform;
    Ref<GameObject> ref(target.GetGameObject());
    Ref<ShakeBase> self(this);
    Sequence sequence = Sequence::Create();
    sequence.Append(LocalRotateTo(target, _minRotate, m_duration));
    // Each swing starts from 0 whatever the last play left behind.
    sequence.Append(Tween::Float([] { return 0.0f; },
                                 [self, ref](float t) {
                                     self->m_shakeProgress = t;
                                     ref->GetTransform().SetLocalEulerAngles(
                                         Lerp(self->_minRotate, self->_maxRotate, t));
                                 },
                                 1, m_duration)
                        .SetLoops(5, LoopType::Yoyo)
                        .SetTarget(this, [self, ref] { return self.Get() && ref.Get(); }));
    // Runs alongside the five swings: 5 x 0.1 s equals 2 x 0.25 s, so the growth ends together
    // with the last swing.
    sequence.Join(
        ScaleTo(target, _originalScale * m_scaleFactor, m_duration * 2.5f).SetLoops(2, LoopType::Yoyo));
    sequence.Append(LocalRotateTo(target, {0, 0, 0}, m_duration));
    // Without this the sequence would be discarded after its first run and Restart would have
    // nothing to replay.
    sequence.SetAutoKill(false);
    sequence.Pause();
    m_shakeSequence = sequence;
    target.SetLocalEulerAngles({0, 0, 0});
}

bool ShakeBase::CanShake() const {
    return GetGameObject().ActiveInHierarchy() && (!m_button || m_button->IsInteractable());
}

void ShakeBase::PlayShake() {
    m_shakeSequence.Restart();
}

void ShakeBase::PointerDown() {
    if (CanShake()) PlayShake();
}

// Unlike PointerDown, this does not check that the object is active; the button alone decides, and
// no button means yes.
void ButtonShake::OnPointerDown(const PointerEventData&) {
    if (!m_button || m_button->IsInteractable()) PlayShake();
}

void Shake::OnStart() {
    ShakeBase::OnStart();
    StartRoutine(Repeat());
}

void Shake::ShakeAnim() {
    PlayShake();
}

Routine Shake::Repeat() {
    for (;;) {
        ShakeAnim();
        co_await Seconds{kEverySeconds};
    }
}

void Shake::OnDestroy() {
    m_shakeSequence.Kill();
}

}  // namespace bf
