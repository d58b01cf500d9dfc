// EventSystem: routes the pointer to UI elements and world touch areas, once per frame in the engine's Input
// phase, right after Input has applied the frame's events.
//
// A press, a hover or a release goes to what lies under the pointer: the top-most UI raycast target (canvases
// in reverse draw order, each in reverse hierarchy order) whose canvas groups block raycasts, or, where no UI
// element blocks, the top-most TouchArea seen through the main camera. From the object hit, each event goes
// to the nearest object upwards that handles it. Up goes to the object that took the press; click needs the
// release over that same handler and no drag in between. A drag begins once the pointer has moved the drag
// threshold from its press; if the dragged object is not the pressed one, the pressed one gets its up then.
// Drop goes to what lies under the pointer when a drag ends, then the dragged object gets the end of drag.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/ui/PointerEventData.h"

namespace bf {

class Engine;
class GameObject;
class TouchArea;

class EventSystem {
  public:
    // Installs Input as well (before itself), once per engine.
    static void Install(Engine& engine);
    static bool IsInstalled();

    // Screen pixels the pointer must travel from its press before a drag begins.
    static float DragThreshold();
    static void SetDragThreshold(float pixels);

    // What a press at the screen point would hit: the UI element, else the touch area's object.
    static GameObject* Raycast(Vec2 screenPoint);
    static GameObject* RaycastUi(Vec2 screenPoint);
    static TouchArea* RaycastWorld(Vec2 screenPoint);
    // The pointer is over a UI element that blocks it.
    static bool IsPointerOverUi();

    // A layer drawn over everything (tool panels) that may own the pointer: while it answers true at a
    // press, that whole press — hover, drag, release, scroll — reaches nothing below it. Empty: none.
    static void SetPointerCapture(std::function<bool()> captured);

    // The pointer as handlers last saw it (a default record when not installed).
    static const PointerEventData& Pointer();
};

}  // namespace bf
