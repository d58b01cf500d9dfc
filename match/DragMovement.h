// DragMovement: the drag area of the in-match HUD. It turns the pointer's presses, drags and releases on the
// area into one horizontal movement report per frame (world units since the last report), which the gun
// follows; a finger held still reports 0, and lifting it reports 0 at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class DragMovement : public Component,
                     public IPointerDownHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IPointerUpHandler {
  public:
    // Horizontal finger movement since the last report; 0 when the finger lifts.
    Event<float> onDragChanged;
    // False when a finger goes down on the area, true when it comes up.
    Event<bool> onPointerUp;
    bool m_drag = false;
    Vec2 m_mousePos;  // pointer world position at the last report

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

  protected:
    void OnUpdate() override;
    void OnDisable() override;

  private:
    // The pointer seen through the main camera (the origin without one).
    static Vec2 PointerWorld();
    static Vec2 ToWorld(Vec2 screen);
};

}  // namespace bf
