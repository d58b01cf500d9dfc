/*
 * Forwards pointer clicks to onClick, testing interactability as each click arrives.
 */
#include "platform/ui/Button.h"

namespace bf {

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace bf
