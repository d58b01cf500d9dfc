// Keys and mouse buttons as the game names them, independent of the window library.
#pragma once

#include <cstddef>

namespace bf {

// One row per family of keys.
// clang-format off
enum class Key : unsigned char {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Minus, Equals, Comma, Period, Slash, Semicolon, Apostrophe, LeftBracket, RightBracket, Backslash, Grave,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// Left is the pointer itself: a touch presses it too, so code that polls the left button works on phones.
enum class MouseButton : unsigned char { Left, Right, Middle, Count };

constexpr std::size_t kMouseButtonCount = static_cast<std::size_t>(MouseButton::Count);

}  // namespace bf
