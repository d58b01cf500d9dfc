// Input: the pointer, keys and mouse buttons, polled per frame. The pointer is the left mouse button or the
// first finger — one pointer, no multi-touch. Positions are logical screen pixels, origin bottom-left.
//
// Every change arrives as an InputEvent through Queue (real window events via HandleWindowEvent, scripted
// ones via ScriptedInput) and is applied in the engine's Input phase. A control changes state at most once
// per frame: a press and its release that arrive within one frame are split over two frames, so code polling
// "down this frame" never misses a quick tap. Queued events wait, in order, behind the one that had to wait.
//
// The state belongs to the engine it was installed on and vanishes with it, so tests never inherit a held
// key.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"
#include "platform/input/WindowEvent.h"

namespace bf {

class Engine;

class Input {
  public:
    // Hooks input into the engine's Input phase (once; again is harmless). Without it nothing is ever
    // pressed.
    static void Install(Engine& engine);
    static bool IsInstalled();

    // Applied at the next Input phase. Dropped when input is not installed.
    static void Queue(const InputEvent& event);

    // Window side: the host tells how window coordinates map to the screen and hands over window events.
    static void SetWindowLayout(Vec2 eventSpaceSize, Vec2 screenSize);
    static void HandleWindowEvent(const WindowEvent& event);

    // Pointer.
    static Vec2 PointerPosition();
    static Vec2 PointerDelta();          // movement during this frame
    static Vec2 PointerPressPosition();  // where the current (or last) press went down
    static bool PointerDown();           // went down this frame
    static bool PointerHeld();
    static bool PointerUp();  // came up this frame
    // Came up this frame because the window lost it (focus gone, minimised, hidden), not because the player
    // let go: whatever the press was on is let go without a click.
    static bool PointerCancelled();
    // Something points at the screen: a held pointer, or a mouse over the window. A lifted finger does not.
    static bool PointerPresent();
    static PointerSource PointerSourceNow();

    // Keys.
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static bool AnyKeyDown();

    // Mouse buttons; Left is the pointer.
    static bool GetMouseButtonDown(MouseButton button);
    static bool GetMouseButton(MouseButton button);
    static bool GetMouseButtonUp(MouseButton button);

    // Wheel steps this frame.
    static float ScrollDelta();

    // Events waiting for a later frame.
    static int PendingCount();
};

}  // namespace bf
