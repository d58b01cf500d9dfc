/*
 * Moves the lines down each time Scroll is called and sends one that passes the marker back to the
 * first line's height. Both heights are recorded in OnStart, before anything has moved.
 */
#include "screens/ScrollingLines.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace bf {

void ScrollingLines::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_holder", m_holder).RequireEach("m_lines", m_lines);
}

void ScrollingLines::OnStart() {
    m_speedFactor = 2;
    m_home.clear();
    for (RectTransform* line : m_lines) m_home.push_back(line->AnchoredPosition3D());
    m_lines.back()->GetGameObject().SetActive(false);
}

void ScrollingLines::Scroll() {
    // The sizes differ until OnStart has recorded the positions, or if the list changed since.
    if (m_lines.size() < 2 || m_home.size() != m_lines.size()) return;
    const float top = m_home.front().y;
    const float bottom = m_home.back().y;
    const float step = Time::DeltaTime() * kSpeed * m_speedFactor;
    for (std::size_t i = 0; i + 1 < m_lines.size(); ++i) {
        RectTransform* line = m_lines[i];
        Vec3 p = line->AnchoredPosition3D();
        p.y -= step;
        if (p.y < bottom) p.y = top;
        line->SetAnchoredPosition3D(p);
    }
}

void ScrollingLines::Shake() {
    Transform& t = m_holder->GetTransform();
    // Stops a shake still running, so two never drive the scale together.
    Tweens::Kill(&t, true);
    const float p = 1.0f / 19.0f;
    PunchScale(t, {p, p, p}, 0.2f, 1, 0.01f);
}

}  // namespace bf
