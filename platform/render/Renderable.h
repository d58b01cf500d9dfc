// Renderable: a component the world renderer draws through the main camera. Renderables are drawn by sorting
// order (lower first, so higher is on top), and in hierarchy order where the orders are equal.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class Camera;
class Graphics;

class Renderable : public Component {
  public:
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    virtual void Draw(Graphics& graphics, const Camera& camera) = 0;

  private:
    int m_sortingOrder = 0;
};

}  // namespace bf
