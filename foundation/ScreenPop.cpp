/*
 * Builds the opening and closing tweens of a pop-up screen. Open and Close each create a sequence,
 * let the matching Append function fill it, link it to the owner and switch input in the
 * completion callback. Callers that fill their own sequence through the Append functions get the
 * visuals only and must call SetAcceptsInput themselves.
 */
#include "foundation/ScreenPop.h"

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTweens.h"

namespace bf::screenpop {

void AppendOpen(Sequence& sequence, Transform& content, CanvasGroup& group, float duration, Graphic* backdrop,
                float backdropAlpha) {
    // Zero-length step of its own, so the content is already at half size when the joined tweens
    // below start growing it.
    sequence.Append(ScaleTo(content, 0.5f, 0));
    sequence.Append(FadeTo(group, 1, duration));
    sequence.Join(ScaleTo(content, 1, duration));
    if (backdrop) sequence.Join(FadeTo(*backdrop, backdropAlpha, duration));
}

void AppendClose(Sequence& sequence, Transform& content, CanvasGroup& group, float duration,
                 Graphic* backdrop) {
    sequence.Append(FadeTo(group, 0, duration));
    sequence.Join(ScaleTo(content, kClosedScale, duration));
    if (backdrop) sequence.Join(FadeTo(*backdrop, 0, duration));
}

Sequence Open(Component& owner, Transform& content, CanvasGroup& group, Graphic* backdrop,
              float backdropAlpha) {
    Sequence sequence = Sequence::Create();
    AppendOpen(sequence, content, group, kDuration, backdrop, backdropAlpha);
    // The callback holds the group by reference, so the group must still exist when the sequence
    // completes.
    sequence.SetLink(owner).OnComplete([&group] { SetAcceptsInput(group, true); });
    return sequence;
}

Sequence Close(Component& owner, Transform& content, CanvasGroup& group, Graphic* backdrop,
               std::function<void()> closed) {
    Sequence sequence = Sequence::Create();
    AppendClose(sequence, content, group, kDuration, backdrop);
    sequence.SetLink(owner).OnComplete([&group, closed = std::move(closed)] {
        // Input goes off before `closed` runs, so whatever that callback does to the group's input
        // is not overwritten here.
        SetAcceptsInput(group, false);
        if (closed) closed();
    });
    return sequence;
}

void SetAcceptsInput(CanvasGroup& group, bool accepts) {
    group.SetInteractable(accepts);
    group.SetBlocksRaycasts(accepts);
}

}  // namespace bf::screenpop
