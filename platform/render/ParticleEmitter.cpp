/*
 * Runs the life of a set of particles. Starting a play resets the clock and fires a burst; each
 * simulated step first adds births owed by the rate, then ages, moves and removes particles;
 * drawing turns age into size and colour. Births go through Emit, which enforces the cap. Motion
 * does not depend on emission, so particles already out keep flying after it ends.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace bf {

// Built on the first call and then shared by emitters without a sprite of their own, so the glow
// is painted once.
const Sprite& ParticleEmitter::DefaultSprite() {
    static const Sprite dot = [] {
        Bitmap b(32, 32);
        b.FillGlow({16, 16}, 3, 16, Color::White());
        return Sprite::FromTexture(Texture::FromBitmap(std::move(b)), "ParticleDot", 32);
    }();
    return dot;
}

void ParticleEmitter::OnStart() {
    if (m_settings.playOnStart) Play();
}

void ParticleEmitter::OnUpdate() {
    Simulate(m_settings.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// Clears live particles too, so IsAlive turns false at once.
void ParticleEmitter::OnDisable() {
    Stop(true);
}

void ParticleEmitter::Play() {
    m_playing = true;
    m_playTime = 0;
    m_emitDebt = 0;
    Emit(m_settings.burst);
}

void ParticleEmitter::Stop(bool clear) {
    m_playing = false;
    if (clear) m_particles.clear();
}

// The cap drops the excess instead of queueing it: with 500 particles out and a cap of 512,
// Emit(20) adds 12. A negative count adds none.
void ParticleEmitter::Emit(int count) {
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const float base = m_settings.direction + t.EulerAngles().z;
    // Room for a whole burst at once, growing geometrically, so a burst costs at most one allocation.
    const std::size_t wanted = std::min(m_particles.size() + static_cast<std::size_t>(std::max(0, count)),
                                        static_cast<std::size_t>(std::max(0, m_settings.maxParticles)));
    if (wanted > m_particles.capacity()) m_particles.reserve(std::max(wanted, 2 * m_particles.capacity()));
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_settings.maxParticles; ++i) {
        Particle p;
        const float angle = (base + Random::Range(-m_settings.spread / 2, m_settings.spread / 2)) * kDegToRad;
        const float speed = Random::Range(m_settings.speedMin, m_settings.speedMax);
        Vec2 offset;
        if (m_settings.emitRadius > 0) {
            const float a = Random::Range(0.0f, 2 * kPi);
            // The square root spreads births evenly over the disc's area; a plain random radius
            // would crowd the centre.
            const float r = m_settings.emitRadius * std::sqrt(Random::Value());
            offset = {std::cos(a) * r, std::sin(a) * r};
        }
        p.position = origin.xy() + offset;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps the lifetime above zero, since Draw divides by it.
        p.lifetime = std::max(0.001f, Random::Range(m_settings.lifetimeMin, m_settings.lifetimeMax));
        p.rotation = 0;
        p.spin = Random::Range(m_settings.spinMin, m_settings.spinMax);
        m_particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    if (m_playing) {
        m_playTime += dt;
        const bool within = m_settings.loop || m_playTime <= m_settings.duration;
        if (m_settings.rate > 0 && within) {
            m_emitDebt += m_settings.rate * dt;
            // Whole particles are born now and the fraction waits: rate 30 with dt 0.05 owes 1.5,
            // so one is born and 0.5 carries over.
            const int n = static_cast<int>(m_emitDebt);
            m_emitDebt -= static_cast<float>(n);
            Emit(n);
        }
        // Outside the rate check, so a play with only a burst also ends when its duration has
        // passed.
        if (!within) m_playing = false;
    }
    // Floored at zero so that strong drag or a long step stops a particle instead of reversing it.
    const float keep = std::max(0.0f, 1 - m_settings.drag * dt);
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity = (p.velocity + m_settings.gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::Draw(Graphics& graphics, const Camera& camera) {
    if (m_particles.empty()) return;
    const Sprite& sprite = m_sprite ? m_sprite : DefaultSprite();
    const float ppu = camera.PixelsPerUnit();
    SpriteDraw how;
    how.additive = m_settings.additive;
    for (const auto& p : m_particles) {
        const float t = Clamp01(p.age / p.lifetime);
        const float size = Lerp(m_settings.sizeStart, m_settings.sizeEnd, t) * ppu;
        if (size <= 0.01f) continue;
        how.tint = Lerp(m_settings.colorStart, m_settings.colorEnd, t);
        how.rotation = p.rotation;
        const Vec3 at = camera.WorldToScreen(p.position);
        graphics.DrawSprite(sprite, {at.x - size / 2, at.y - size / 2, size, size}, how);
    }
}

}  // namespace bf
