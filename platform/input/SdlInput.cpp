/*
 * Turns SDL events into WindowEvents and passes them to Input. Handle asks Unpack for the
 * translation and forwards whatever comes back; Unpack leans on ButtonFromSdl and KeyFromKeycode
 * for SDL's button and key codes. No state is kept between calls, so each event is judged by
 * itself, and the queueing and per-frame rules are left to Input.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include "platform/input/Input.h"

namespace bf {

namespace {

// Further buttons, such as the side buttons of a mouse, give nothing, and Unpack then drops the
// whole event.
std::optional<MouseButton> ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

// True says the event was of a kind that input takes, not that it changed anything: Input ignores
// it when it is not installed.
bool SdlInput::Handle(const SDL_Event& event) {
    auto e = Unpack(event);
    if (!e) return false;
    Input::HandleWindowEvent(*e);
    return true;
}

// Each case fills in only the fields that belong to its type, so read type before the rest.
std::optional<WindowEvent> SdlInput::Unpack(const SDL_Event& ev) {
    using T = WindowEvent::Type;
    WindowEvent e;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            auto button = ButtonFromSdl(ev.button.button);
            if (!button) return std::nullopt;
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            e.button = *button;
            e.x = static_cast<float>(ev.button.x);
            e.y = static_cast<float>(ev.button.y);
            // SDL can also report a touch as mouse events under this id. The flag keeps them
            // distinguishable from a real mouse, as the same tap may arrive as a finger event too.
            e.synthetic = ev.button.which == SDL_TOUCH_MOUSEID;
            return e;
        }
        case SDL_MOUSEMOTION:
            e.type = T::MouseMove;
            e.x = static_cast<float>(ev.motion.x);
            e.y = static_cast<float>(ev.motion.y);
            e.synthetic = ev.motion.which == SDL_TOUCH_MOUSEID;
            return e;
        case SDL_MOUSEWHEEL: {
            float steps = static_cast<float>(ev.wheel.y);
            // With a flipped direction SDL reports the opposite sign, so -2 becomes 2 and positive
            // means away from the user in both modes.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            e.type = T::Wheel;
            e.wheel = steps;
            e.synthetic = ev.wheel.which == SDL_TOUCH_MOUSEID;
            return e;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            e.type = ev.type == SDL_FINGERDOWN ? T::FingerDown
                     : ev.type == SDL_FINGERUP ? T::FingerUp
                                               : T::FingerMove;
            // SDL gives finger positions as fractions of the window, normally 0 to 1, while the
            // mouse cases above carry window coordinates. They are passed on unscaled, so x and y
            // must be read according to type.
            e.x = ev.tfinger.x;
            e.y = ev.tfinger.y;
            e.finger = static_cast<std::int64_t>(ev.tfinger.fingerId);
            // The reverse of the mouse case: a touch that SDL made out of mouse input.
            e.synthetic = ev.tfinger.touchId == SDL_MOUSE_TOUCHID;
            return e;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            // The keycode follows the keyboard layout, so a key is known by what it types and not
            // by where it sits.
            e.key = KeyFromKeycode(ev.key.keysym.sym);
            e.repeat = ev.key.repeat != 0;
            return e;
        case SDL_WINDOWEVENT:
            // Whatever way the window goes, what was held there is let go: a minimised or hidden window
            // need not lose the focus first.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
                e.type = T::FocusLost;
                return e;
            }
            if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
                e.type = T::MouseLeave;
                return e;
            }
            // Other window events, a resize for example, are not input, and Handle returns false
            // for them.
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The three ranges depend on letters, digits and F1 to F12 being consecutive in both SDL's codes
// and Key. SDLK_c is 2 past SDLK_a and so gives Key::C; reordering those rows in Key would
// silently remap keys.
Key SdlInput::KeyFromKeycode(std::int32_t keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    }
    // Num0 has to come first in Key, since SDLK_0 is the lowest digit code: SDLK_7 is 7 past it
    // and gives Num7.
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (keycode - SDLK_0));
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
    }
    switch (keycode) {
        case SDLK_SPACE:
            return Key::Space;
        // Both Enter keys become one Key, so code polling it cannot tell them apart. The keypad
        // digits have no such case and end as Unknown.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key means what Escape means on a desktop
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Apostrophe;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_BACKQUOTE:
            return Key::Grave;
        // An unmapped key still makes an event, so Handle returns true for it; Input's Apply uses
        // up Unknown without touching any control.
        default:
            return Key::Unknown;
    }
}

}  // namespace bf
