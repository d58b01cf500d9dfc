// ParticleEmitter: a small particle system for hit sparks, glows and trails. Particles are born at the
// emitter (within emitRadius), fly in a direction within the spread at a random speed, fall under gravity,
// slow by drag, and go from their start size and colour to their end ones over their lifetime. Emission is a
// burst on Play() and/or a rate while playing. Every random draw goes through core Random, so seeded runs
// repeat. Particles live in world space: moving the emitter does not drag the ones already out.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderable.h"
#include "platform/render/Sprite.h"

namespace bf {

class ParticleEmitter : public Renderable {
  public:
    struct Settings {
        int burst = 10;      // emitted at once by Play()
        float rate = 0;      // per second while playing
        float duration = 1;  // seconds of rate emission per play
        bool loop = false;   // emit by rate until Stop()
        bool playOnStart = false;
        float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
        float speedMin = 1, speedMax = 3;  // world units per second
        float direction = 90;  // degrees counter-clockwise from +x, added to the emitter's rotation
        float spread = 360;    // full cone width in degrees
        float emitRadius = 0;
        Vec2 gravity{0, 0};
        float drag = 0;                       // fraction of speed lost per second
        float sizeStart = 0.2f, sizeEnd = 0;  // world units
        Color colorStart = Color::White();
        Color colorEnd = Color::White().WithAlpha(0);
        float spinMin = 0, spinMax = 0;  // degrees per second
        bool additive = true;
        bool useUnscaledTime = false;
        int maxParticles = 512;
    };

    Settings& GetSettings() { return m_settings; }
    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }
    // Without a sprite particles are a soft round dot.
    void SetSprite(Sprite sprite) { m_sprite = std::move(sprite); }

    void Play();                    // the burst, then rate emission for the duration (or until Stop)
    void Stop(bool clear = false);  // ends emission; live particles finish unless cleared
    void Emit(int count);
    bool IsPlaying() const { return m_playing; }
    // Playing or still showing particles.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }

    // Advances the simulation; OnUpdate calls it with the frame time.
    void Simulate(float dt);

    void Draw(Graphics& graphics, const Camera& camera) override;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float rotation = 0;
        float spin = 0;
    };
    const std::vector<Particle>& Particles() const { return m_particles; }

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    static const Sprite& DefaultSprite();

    Settings m_settings;
    Sprite m_sprite;
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_playTime = 0;
    float m_emitDebt = 0;  // fractional particles owed by the rate
};

}  // namespace bf
