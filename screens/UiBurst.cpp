/*
 * Waits out a delay after being enabled, throws particles in random directions, then ages, moves
 * and draws them until their lifetimes end. The wait doubles as state: zero or more means a burst
 * is still due, negative means none is. Particle positions are unscaled offsets from the pivot;
 * scale is applied only in Draw.
 */
#include "screens/UiBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"

namespace bf {

namespace {
const Sprite& SoftDot() {
    // Built on first use and shared by the bursts that have no sprite of their own.
    static const Sprite sprite = [] {
        Bitmap b(32, 32);
        b.FillGlow({16, 16}, 2, 16, Color::White());
        return Sprite::FromTexture(Texture::FromBitmap(std::move(b)), "UiBurstDot");
    }();
    return sprite;
}
}  // namespace

void UiBurst::OnEnable() {
    m_particles.clear();
    // A delay of 0 bursts on the first update with time passing; a negative one never starts by
    // itself.
    m_wait = settings.delay;
}

void UiBurst::OnDisable() {
    m_particles.clear();
    m_wait = -1;
}

void UiBurst::Burst() {
    ++m_bursts;
    // Clamped because a negative count would become a huge size in the cast.
    m_particles.reserve(static_cast<std::size_t>(std::max(settings.count, 0)));
    for (int i = 0; i < settings.count; ++i) {
        const float angle = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
        const float speed = Random::Range(settings.speedMin, settings.speedMax);
        Particle p;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps Draw from dividing by a zero lifetime.
        p.lifetime = std::max(Random::Range(settings.lifetimeMin, settings.lifetimeMax), 0.01f);
        m_particles.push_back(p);
    }
    if (sound) m_source.PlayOneShot(sound);
}

void UiBurst::OnUpdate() {
    const float dt = Time::DeltaTime();
    if (m_wait >= 0) {
        m_wait -= dt;
        // The wait is negative from here on, so this fires once per enabling.
        if (m_wait < 0) Burst();
    }
    // A drag of 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 stops a long frame from
    // reversing it.
    const float keep = std::max(0.0f, 1 - settings.drag * dt);
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity = p.velocity * keep;
        p.velocity.y += settings.gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void UiBurst::Draw(Graphics& graphics, float groupAlpha) {
    if (m_particles.empty()) return;
    Placement at;
    if (!ComputePlacement(at)) return;
    const Vec2 origin{at.dest.x + at.dest.w * at.pivot.x, at.dest.y + at.dest.h * at.pivot.y};
    const Sprite& dot = sprite ? sprite : SoftDot();
    const Color base = DrawColor(groupAlpha);
    for (const Particle& p : m_particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float size = (settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * t) * at.scaleY;
        if (size <= 0) continue;
        const Color c = Lerp(settings.colorStart, settings.colorEnd, t);
        SpriteDraw how;
        how.tint = {c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a};
        how.additive = true;
        const Vec2 centre = origin + p.position * at.scaleY;
        // The rectangle starts at a corner, so half the size is taken off to centre the dot.
        graphics.DrawSprite(dot, {centre.x - size / 2, centre.y - size / 2, size, size}, how);
    }
}

}  // namespace bf
