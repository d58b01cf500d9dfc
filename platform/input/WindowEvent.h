// WindowEvent: an input event as the window delivers it, before it is mapped to the logical screen. The SDL
// layer only unpacks fields into this; everything with rules in it (letter-box mapping, first finger only,
// mouse events the platform synthesises from touches) lives in WindowEventTranslator, testable without SDL.
#pragma once

#include <cstdint>

#include "platform/input/Key.h"

namespace bf {

struct WindowEvent {
    enum class Type : std::uint8_t {
        MouseDown,
        MouseUp,
        MouseMove,
        MouseLeave,
        FingerDown,
        FingerUp,
        FingerMove,
        KeyDown,
        KeyUp,
        Wheel,
        FocusLost,
    };

    Type type = Type::MouseMove;
    // Mouse: event-space pixels, origin top-left. Fingers: 0..1 across the event space.
    float x = 0, y = 0;
    MouseButton button = MouseButton::Left;
    std::int64_t finger = 0;
    bool synthetic = false;  // a mouse event the platform made from a touch (or the reverse)
    Key key = Key::Unknown;
    bool repeat = false;  // key auto-repeat
    float wheel = 0;
};

}  // namespace bf
