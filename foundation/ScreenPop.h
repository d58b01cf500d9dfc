// ScreenPop: how the game's pop-up screens open and close. Opening, the content jumps to half size and grows
// back while the screen fades in over its backdrop; closing, the screen and its backdrop fade out while the
// content grows past full size. Each screen appends these to its own sequence and adds what is its own.
#pragma once

#include <functional>

#include "platform/tween/Sequence.h"

namespace bf {

class CanvasGroup;
class Component;
class Graphic;
class Transform;

namespace screenpop {

constexpr float kClosedScale = 1.3f;
constexpr float kDuration = 0.2f;

// The whole opening, bound to `owner`: the screen takes presses once it is fully shown.
Sequence Open(Component& owner, Transform& content, CanvasGroup& group, Graphic* backdrop = nullptr,
              float backdropAlpha = 0);
// The whole closing, bound to `owner`: once faded out the screen takes no presses, then `closed` runs.
Sequence Close(Component& owner, Transform& content, CanvasGroup& group, Graphic* backdrop,
               std::function<void()> closed);

// Content at half size at once, then over `duration`: the group to 1, the content to full size and the
// backdrop, where there is one, to `backdropAlpha`.
void AppendOpen(Sequence& sequence, Transform& content, CanvasGroup& group, float duration,
                Graphic* backdrop = nullptr, float backdropAlpha = 0);
// Over `duration`: the group and the backdrop, where there is one, to 0 and the content to kClosedScale.
void AppendClose(Sequence& sequence, Transform& content, CanvasGroup& group, float duration,
                 Graphic* backdrop = nullptr);
// A screen takes presses only while it is open.
void SetAcceptsInput(CanvasGroup& group, bool accepts);

}  // namespace screenpop
}  // namespace bf
