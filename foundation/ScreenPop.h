// ScreenPop: how the game's pop-up screens open and close. Opening, the content jumps to half size and grows
// back while the screen fades in over its backdrop; closing, the screen and its backdrop fade out while the
// content grows past full size. Each screen appends these to its own sequence and adds what is its own.
#pragma once

namespace bf {

class CanvasGroup;
class Graphic;
class Sequence;
class Transform;

namespace screenpop {

constexpr float kClosedScale = 1.3f;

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
