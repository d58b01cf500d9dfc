// UiBurst: a burst of glowing sparks drawn on the UI canvas, for the results screen's star effects and
// fireworks. Particles in the world would sit behind the screens' veils, so these live in canvas units and
// draw in the canvas order. Every time the object is switched on it bursts once and plays its sound.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace bf {

class UiBurst : public Graphic {
  public:
    struct Settings {
        int count = 24;
        float speedMin = 300, speedMax = 700;  // canvas units per second
        float lifetimeMin = 0.5f, lifetimeMax = 0.9f;
        float sizeStart = 36, sizeEnd = 0;  // canvas units
        float drag = 2.5f;                  // fraction of speed lost per second
        float gravity = -600;               // canvas units per second squared
        float delay = 0;                    // seconds after switching on before the burst
        Color colorStart = Color::White();
        Color colorEnd = Color::White().WithAlpha(0);
    };

    UiBurst() : Graphic(false) {}

    Settings settings;
    Sprite sprite;  // a soft dot when empty
    ClipPtr sound;  // played once per burst

    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    int Bursts() const { return m_bursts; }

    void Draw(Graphics& graphics, float groupAlpha) override;

  protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    struct Particle {
        Vec2 position;  // canvas units from the element's pivot
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
    };
    void Burst();

    std::vector<Particle> m_particles;
    AudioSource m_source;
    float m_wait = -1;  // seconds until a pending burst, negative when none is pending
    int m_bursts = 0;
};

}  // namespace bf
