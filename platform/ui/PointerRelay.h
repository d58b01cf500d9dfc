// PointerRelay: hands the pointer events of its UI element to whoever subscribes, for screens whose logic
// lives on another object than the area that takes the pointer.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class PointerRelay : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler {
  public:
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onPointerUp;

    void OnPointerDown(const PointerEventData& data) override { onPointerDown.Invoke(data); }
    void OnDrag(const PointerEventData& data) override { onDrag.Invoke(data); }
    void OnPointerUp(const PointerEventData& data) override { onPointerUp.Invoke(data); }
};

}  // namespace bf
