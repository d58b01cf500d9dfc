// SdlInput: the window library's events, unpacked into WindowEvents for Input. The host's event handler
// passes every SDL event here; events that are not input are ignored.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input/Key.h"
#include "platform/input/WindowEvent.h"

union SDL_Event;

namespace bf {

class SdlInput {
  public:
    // True when the event was an input event (and was queued).
    static bool Handle(const SDL_Event& event);
    static std::optional<WindowEvent> Unpack(const SDL_Event& event);
    // From an SDL key code (layout-aware: the key that types 'a' is Key::A).
    static Key KeyFromKeycode(std::int32_t keycode);
};

}  // namespace bf
