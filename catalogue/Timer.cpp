/*
 * Counts time down from timeAmt frame by frame while isRunTimer is set, and clears the flag itself
 * on the first update that finds nothing left.
 */
#include "catalogue/Timer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bf {

std::string Timer::FormatSeconds(float seconds) {
    const long whole = std::lround(seconds);
    return std::to_string(whole == 0 ? 0 : whole);
}

void Timer::OnStart() {
    fillImg = GetComponent<Image>();
    time = timeAmt;
}

void Timer::OnUpdate() {
    if (!isRunTimer) return;
    if (time > 0) {
        time -= Time::DeltaTime();
        if (fillImg) fillImg->SetFillAmount(timeAmt > 0 ? time / timeAmt : 0);
        m_shown = FormatSeconds(time);
        if (timeText) timeText->SetText(m_shown);
    } else {
        isRunTimer = false;
    }
    // Holds while time is from 2.5 up to 3.5, so the call repeats over those frames.
    if (m_shown == "3" && m_buttonHome) m_buttonHome->SetActive(true);
}

}  // namespace bf
