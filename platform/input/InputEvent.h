// InputEvent: one change of the input state in logical screen pixels (origin bottom-left, y up). Real window
// events and scripted ones are both turned into these and queued, so the game cannot tell them apart.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace bf {

// Who moves the pointer. Only one source holds it at a time: the first one to press it.
enum class PointerSource : std::uint8_t { Mouse, Touch, Script };

struct InputEvent {
    enum class Type : std::uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerLeave,  // the mouse left the window: nothing hovers any more
        KeyDown,
        KeyUp,
        MouseButtonDown,  // right and middle; the left button is the pointer
        MouseButtonUp,
        Scroll,
        ReleaseAll,  // focus lost: whatever is held is let go
    };

    Type type = Type::PointerMove;
    Vec2 position;            // pointer events
    bool hasPosition = true;  // false: the pointer stays where it is (a release "here")
    PointerSource source = PointerSource::Mouse;
    std::int64_t finger = 0;  // touch: which finger
    Key key = Key::Unknown;
    MouseButton button = MouseButton::Left;
    float scroll = 0;  // wheel steps, positive away from the user
};

}  // namespace bf
