// PointerEventData: what a pointer handler learns about the pointer. One record per pointer, updated as the
// event system routes the frame's events; handlers get it by const reference and copy what they keep.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/InputEvent.h"

namespace bf {

struct PointerEventData {
    Vec2 position;          // screen pixels, origin bottom-left
    Vec2 delta;             // movement during this frame
    Vec2 pressPosition;     // where the current press went down
    Vec3 worldPosition;     // position seen through the main camera (z 0); zero without a camera
    float scrollDelta = 0;  // wheel steps this frame
    PointerSource source = PointerSource::Mouse;

    Ref<GameObject> pointerEnter;           // innermost object the pointer is over
    Ref<GameObject> pointerPress;           // object that took the press (gets up and click)
    Ref<GameObject> rawPointerPress;        // object hit by the press, before looking for a handler
    Ref<GameObject> pointerDrag;            // object that gets the drag events
    Ref<GameObject> pointerCurrentRaycast;  // object hit right now
    bool dragging = false;
    bool eligibleForClick = false;  // pressed and not (yet) a drag
};

}  // namespace bf
