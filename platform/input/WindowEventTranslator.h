// WindowEventTranslator: maps window events onto the logical screen the game draws. The window may be
// letter-boxed (the screen keeps its aspect, centred, bars around it), so a window point is scaled and offset
// and then flipped to the bottom-left origin. Points in the bars map outside the screen and hit nothing.
// Only the first finger counts: other fingers are dropped until it lifts.
#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/input/WindowEvent.h"

namespace bf {

class WindowEventTranslator {
  public:
    // The event space is what the window reports coordinates in: the window size in points, or the logical
    // size itself when the renderer already rescales events. The screen is the logical drawing size.
    void SetLayout(Vec2 eventSpaceSize, Vec2 screenSize);
    Vec2 EventSpaceSize() const { return m_eventSpace; }
    Vec2 ScreenSize() const { return m_screen; }

    // Event-space pixels (origin top-left) to screen pixels (origin bottom-left).
    Vec2 WindowToScreen(Vec2 windowPoint) const;

    // The game's event, or nothing when the window event does not concern the game.
    std::optional<InputEvent> Translate(const WindowEvent& event);

  private:
    Vec2 m_eventSpace{540, 960};
    Vec2 m_screen{540, 960};
    std::optional<std::int64_t> m_finger;  // the finger that drives the pointer
};

}  // namespace bf
