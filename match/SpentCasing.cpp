/*
 * Moves a casing by its own simple physics: a throw resets its age and picks random speed and
 * spin, and each update advances them. Enabling the object throws it, so switching it back on is
 * enough for reuse.
 */
#include "match/SpentCasing.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace bf {

void SpentCasing::Throw() {
    m_age = 0;
    m_velocity = {Random::Range(1.6f, 2.6f), Random::Range(2.5f, 3.6f)};
    m_spin = Random::Range(500.0f, 900.0f);
}

void SpentCasing::OnUpdate() {
    const float dt = Time::DeltaTime();
    m_age += dt;
    if (m_age >= lifetime) {
        GetGameObject().SetActive(false);
        return;
    }
    // With gravity 14, a casing thrown upwards at 2.8 stops rising after 0.2 s.
    m_velocity.y -= gravity * dt;
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    t.SetPosition({p.x + m_velocity.x * dt, p.y + m_velocity.y * dt, p.z});
    Vec3 e = t.LocalEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, e.z - m_spin * dt});
}

}  // namespace bf
