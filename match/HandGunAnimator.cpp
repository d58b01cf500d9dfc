#include "match/HandGunAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace bf {

void HandGunAnimator::Play(std::string_view state) {
    m_lastState.assign(state);
    ++m_plays;
    Transform& t = GetTransform();
    // From its start: whatever the hand was doing snaps back to rest first.
    Tweens::Kill(&t, true);
    if (state == "Fire") {
        PunchPosition(t, {0, -0.12f, 0}, 0.12f, 1, 0.2f);
    } else if (state == "Reload Ammo Left") {
        PunchRotation(t, {0, 0, 28}, 0.6f, 1, 0.1f);
    }
}

}  // namespace bf
