// SpentCasing: a casing thrown out of the hand gun at each shot. It flies up and to the side, falls, turns,
// and switches its object off after its lifetime, so the hand can reuse it for a later shot.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class SpentCasing : public Component {
  public:
    float lifetime = 0.7f;
    float gravity = 14;

    // Starts a fresh flight from where the object stands now.
    void Throw();
    bool IsFlying() const { return m_age < lifetime; }

  protected:
    void OnEnable() override { Throw(); }
    void OnUpdate() override;

  private:
    Vec2 m_velocity;
    float m_spin = 0;
    float m_age = 0;
};

}  // namespace bf
