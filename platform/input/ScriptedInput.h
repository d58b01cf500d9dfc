// ScriptedInput: presses, moves, releases and keys made by code — tests and the game's bot. They are queued
// as the same InputEvents the window produces, so the game handles them exactly like a finger or a keyboard.
// A scripted pointer behaves like a touch: it points at the screen only while pressed.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace bf {

class ScriptedInput {
  public:
    static void Press(Vec2 screenPoint);
    static void MoveTo(Vec2 screenPoint);
    static void Release();  // where the pointer is
    static void Release(Vec2 screenPoint);
    // Press and release: the release lands one frame after the press.
    static void Tap(Vec2 screenPoint);

    static void KeyDown(Key key);
    static void KeyUp(Key key);
    // Type a key: down, and up one frame later.
    static void KeyPress(Key key);

    static void MouseButtonDown(MouseButton button);
    static void MouseButtonUp(MouseButton button);
    static void Scroll(float steps);
};

}  // namespace bf
