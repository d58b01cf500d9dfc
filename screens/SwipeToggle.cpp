/*
 * Keeps a switch's state apart from its look. On and Off only play the slide, while SetIsOn also
 * stores the state and tells listeners, so calling On directly leaves IsOn as it was.
 */
#include "screens/SwipeToggle.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace bf {

void SwipeToggle::SetIsOn(bool on) {
    on ? On() : Off();
    if (on == m_isOn) return;
    // Stored before the event, so a listener reads the new value, and setting that same value
    // again from inside it raises no second event.
    m_isOn = on;
    onValueChanged.Invoke(on);
}

void SwipeToggle::Slide(Color thumb, Color background, float x) {
    // A new slide takes over from one still running, from wherever that one got to.
    if (m_thumb) Tweens::Kill(m_thumb);
    if (m_background) Tweens::Kill(m_background);
    if (m_rectThumb) Tweens::Kill(TweenKey(*m_rectThumb));
    if (m_thumb) ColorTo(*m_thumb, thumb, kSlideSeconds);
    if (m_background) ColorTo(*m_background, background, kSlideSeconds);
    if (m_rectThumb) AnchorPosXTo(*m_rectThumb, x, kSlideSeconds);
}

void SwipeToggle::On() {
    Slide(m_onColor, m_bgOnColor, m_posOnX);
}

void SwipeToggle::Off() {
    Slide(m_offColor, m_bgOffColor, m_posOffX);
}

void SwipeToggle::OnPointerClick(const PointerEventData&) {
    SetIsOn(!m_isOn);
}

}  // namespace bf
