// ScrollingLines: the background lines of a match, sliding down the screen and wrapping to the top. The last
// line is a marker only: where a line wraps, never shown. The lines' holder can also be shaken, on a miss.
// It sits on the HUD's own object, which stays on while the content hides, so it starts with the HUD.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class RectTransform;

class ScrollingLines : public Component {
  public:
    static constexpr float kSpeed = 250;  // canvas units per second at a speed factor of 1

    // ---- scene
    RectTransform* m_holder = nullptr;    // the lines' parent, what a shake moves
    std::vector<RectTransform*> m_lines;  // top to bottom; the last one is the marker

    float SpeedFactor() const { return m_speedFactor; }
    void SetSpeedFactor(float value) { m_speedFactor = value; }
    // One frame of movement.
    void Scroll();
    void Shake();

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;

  private:
    float m_speedFactor = 2;
    std::vector<Vec3> m_home;
};

}  // namespace bf
