/*
 * Keeps its own clock, restarted on enable, and hands the image a new band position on each
 * update.
 */
#include "platform/ui/UIShiny.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace bf {

Image* UIShiny::Target() const {
    return m_image ? m_image : GetGameObject().GetComponent<Image>();
}

float UIShiny::Position() const {
    const float cycle = duration + interval;
    // With the defaults, 2.7 s is 0.5 s into the second cycle, so the band is at 0.5; from 1 s
    // into a cycle it waits at 1.5.
    const float t = cycle > 0 ? std::fmod(m_elapsed, cycle) : 0;
    const float sweep = duration > 0 ? std::min(1.0f, t / duration) : 1;
    return -0.5f + 2 * sweep;
}

void UIShiny::OnEnable() {
    m_elapsed = 0;
    if (Image* image = Target()) image->SetShine(Position(), width, color);
}

void UIShiny::OnUpdate() {
    m_elapsed += Time::UnscaledDeltaTime();
    if (Image* image = Target()) image->SetShine(Position(), width, color);
}

void UIShiny::OnDisable() {
    // Zero alpha hides the band.
    if (Image* image = Target()) image->SetShine(0, width, color.WithAlpha(0));
}

}  // namespace bf
