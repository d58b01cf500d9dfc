// TouchArea: a box in the world that catches the pointer where no UI element does — the way world objects
// (the play field's drag area, a beat) receive pointer events. The box is in the object's own space (so it
// moves, scales and turns with it) and is hit through the main camera. Where areas overlap, the higher order
// wins, then the one enabled last.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class TouchArea : public Component {
  public:
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    Vec2 Center() const { return m_center; }
    void SetCenter(Vec2 center) { m_center = center; }
    int Order() const { return m_order; }
    void SetOrder(int order) { m_order = order; }

    bool ContainsWorldPoint(Vec2 world) const;

    // Enabled areas on active objects, in the order they were enabled.
    static std::vector<TouchArea*> All();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Vec2 m_size{1, 1};
    Vec2 m_center;
    int m_order = 0;
};

}  // namespace bf
