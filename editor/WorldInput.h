// WorldInput: the keys and buttons the timeline, the markers and the recorder poll, minus what the panels
// own this frame (a field being typed in, an open question, a press on a panel). Presses routed to markers
// and the timeline are held back for the panels by the event system itself.
#pragma once

#include "platform/gui/Gui.h"
#include "platform/input/Input.h"

namespace bf::WorldInput {

inline bool GetKeyDown(Key key) {
    return !Gui::WantsKeyboard() && Input::GetKeyDown(key);
}
inline bool GetKey(Key key) {
    return !Gui::WantsKeyboard() && Input::GetKey(key);
}
inline bool GetMouseButtonDown(MouseButton button) {
    return !Gui::WantsPointer() && Input::GetMouseButtonDown(button);
}
inline float ScrollDelta() {
    return Gui::WantsPointer() ? 0.0f : Input::ScrollDelta();
}

}  // namespace bf::WorldInput
