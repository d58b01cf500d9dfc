/*
 * Converts window events into the game's InputEvents, mapping positions through the current layout
 * and filtering out what the game should not see. Translate carries one piece of state from event
 * to event, the finger that drives the pointer, so finger events must be passed in the order they
 * happen. A layout change affects only events translated after it.
 */
#include "platform/input/WindowEventTranslator.h"

#include <algorithm>

namespace bf {

void WindowEventTranslator::SetLayout(Vec2 eventSpaceSize, Vec2 screenSize) {
    m_eventSpace = eventSpaceSize;
    m_screen = screenSize;
}

// Example: a 1080x960 event space with a 540x960 screen gives scale min(2, 1) = 1 and offset (270,
// 0). The window point (270, 0) becomes (0, 0), then (0, 960) after the flip: the screen's
// top-left corner.
Vec2 WindowEventTranslator::WindowToScreen(Vec2 windowPoint) const {
    // An empty size on either side would lead to a division by zero below.
    if (m_screen.x <= 0 || m_screen.y <= 0 || m_eventSpace.x <= 0 || m_eventSpace.y <= 0) return {};
    // The smaller ratio lets the whole screen fit; the other axis gets the bars.
    const float scale = std::min(m_eventSpace.x / m_screen.x, m_eventSpace.y / m_screen.y);
    const Vec2 offset{(m_eventSpace.x - m_screen.x * scale) / 2, (m_eventSpace.y - m_screen.y * scale) / 2};
    const Vec2 p = (windowPoint - offset) / scale;
    return {p.x, m_screen.y - p.y};
}

std::optional<InputEvent> WindowEventTranslator::Translate(const WindowEvent& e) {
    using W = WindowEvent::Type;
    using T = InputEvent::Type;
    InputEvent out;
    switch (e.type) {
        case W::MouseDown:
        case W::MouseUp:
        case W::MouseMove: {
            if (e.synthetic) return std::nullopt;  // the finger itself is handled
            out.source = PointerSource::Mouse;
            out.position = WindowToScreen({e.x, e.y});
            if (e.type == W::MouseMove) {
                out.type = T::PointerMove;
            } else if (e.button == MouseButton::Left) {
                out.type = e.type == W::MouseDown ? T::PointerDown : T::PointerUp;
            } else {
                out.type = e.type == W::MouseDown ? T::MouseButtonDown : T::MouseButtonUp;
                out.button = e.button;
            }
            return out;
        }
        case W::MouseLeave:
            out.type = T::PointerLeave;
            out.source = PointerSource::Mouse;
            return out;
        case W::FingerDown:
        case W::FingerUp:
        case W::FingerMove: {
            if (e.synthetic) return std::nullopt;
            if (e.type == W::FingerDown) {
                if (m_finger) return std::nullopt;
                m_finger = e.finger;
            } else if (m_finger != e.finger) {
                // An empty m_finger differs from every id, so moves and releases without an
                // accepted press are dropped too.
                return std::nullopt;
            }
            // Cleared only after the check above, so this release still goes out and the next
            // finger down can take over.
            if (e.type == W::FingerUp) m_finger.reset();
            out.type = e.type == W::FingerDown ? T::PointerDown
                       : e.type == W::FingerUp ? T::PointerUp
                                               : T::PointerMove;
            out.source = PointerSource::Touch;
            out.finger = e.finger;
            out.position = WindowToScreen({e.x * m_eventSpace.x, e.y * m_eventSpace.y});
            return out;
        }
        case W::KeyDown:
        case W::KeyUp:
            // Dropping repeats leaves a held key with a single KeyDown.
            if (e.key == Key::Unknown || e.repeat) return std::nullopt;
            out.type = e.type == W::KeyDown ? T::KeyDown : T::KeyUp;
            out.key = e.key;
            return out;
        case W::Wheel:
            out.type = T::Scroll;
            out.scroll = e.wheel;
            return out;
        case W::FocusLost:
            // The finger's release may never arrive after this; keeping its id would block every
            // later touch.
            m_finger.reset();
            out.type = T::ReleaseAll;
            return out;
    }
    return std::nullopt;
}

}  // namespace bf
