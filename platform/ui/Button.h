// Button: raises onClick when it is clicked (pressed and released on it, without a drag) while interactable.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace bf {

class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace bf
