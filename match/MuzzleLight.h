// MuzzleLight: the light of the hand gun's muzzle flash: a glow that is lit for a moment and goes out by
// itself.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class SpriteRenderer;

class MuzzleLight : public Component {
  public:
    SpriteRenderer* glow = nullptr;  // scene

    void SetLit(bool lit);
    bool IsLit() const { return m_lit; }
    // Lit now, out after `seconds` of game time.
    void LightFor(float seconds);

  protected:
    void OnUpdate() override;

  private:
    bool m_lit = false;
    double m_offAt = 0;
};

}  // namespace bf
