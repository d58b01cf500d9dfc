// DemoBeat: a beat of the demo that falls toward the gun line. Where it crosses the line it is a hit if the
// gun is under it and a miss otherwise; a missed beat fades on its way out of the screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class SpriteRenderer;
class Transform;

class DemoBeat : public Component {
  public:
    static inline Event<DemoBeat&> onBeatHit;
    static inline Event<DemoBeat&> onBeatMiss;

    void Setup(float speed, float gunLineY, float bottomY, Transform* gun);

    static constexpr float kHitReach = 0.8f;  // world units either side of the gun
    // Crossed the gun line already (hit or missed).
    bool Resolved() const { return m_resolved; }

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    SpriteRenderer* m_renderer = nullptr;
    Transform* m_gun = nullptr;
    float m_speed = 5;
    float m_gunLineY = 0;
    float m_bottomY = -10;
    bool m_resolved = false;
};

}  // namespace bf
