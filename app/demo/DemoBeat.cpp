/*
 * Moves a beat down every frame, settles it once as a hit or a miss at the gun line, and destroys
 * it on a hit or below the screen.
 */
#include "app/demo/DemoBeat.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace bf {

void DemoBeat::Setup(float speed, float gunLineY, float bottomY, Transform* gun) {
    m_speed = speed;
    m_gunLineY = gunLineY;
    m_bottomY = bottomY;
    m_gun = gun;
}

void DemoBeat::OnCreate() {
    m_renderer = GetComponent<SpriteRenderer>();
}

void DemoBeat::OnUpdate() {
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    p.y -= m_speed * Time::DeltaTime();
    t.SetPosition(p);
    if (!m_resolved && p.y <= m_gunLineY) {
        m_resolved = true;
        if (m_gun && std::abs(m_gun->Position().x - p.x) <= kHitReach) {
            // Raised before the beat is destroyed, because listeners read its position.
            onBeatHit(*this);
            Destroy(GetGameObject());
            return;
        }
        onBeatMiss(*this);
    }
    if (m_resolved && m_renderer) {
        // Fade over the stretch below the gun line.
        const float below = (m_gunLineY - p.y) / std::max(0.01f, m_gunLineY - m_bottomY);
        m_renderer->SetOpacity(Clamp01(1 - below) * 0.6f);
    }
    if (p.y < m_bottomY) Destroy(GetGameObject());
}

}  // namespace bf
