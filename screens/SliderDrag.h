// SliderDrag: tells when the finger is lifted from a slider, so a setting is applied once per adjustment
// instead of on every step of the drag.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class SliderDrag : public Component, public IPointerUpHandler {
  public:
    Event<> OnEndDrag;

    void OnPointerUp(const PointerEventData&) override { OnEndDrag.Invoke(); }
};

}  // namespace bf
