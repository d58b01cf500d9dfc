/*
 * Switches a glow on and, once game time reaches the stored end, off again; a new LightFor call
 * while lit replaces that end instead of adding to it.
 */
#include "match/MuzzleLight.h"

#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace bf {

void MuzzleLight::SetLit(bool lit) {
    m_lit = lit;
    if (glow) glow->SetEnabled(lit);
}

void MuzzleLight::LightFor(float seconds) {
    SetLit(true);
    m_offAt = Time::TimeSinceStart() + seconds;
}

void MuzzleLight::OnUpdate() {
    if (m_lit && Time::TimeSinceStart() >= m_offAt) SetLit(false);
}

}  // namespace bf
