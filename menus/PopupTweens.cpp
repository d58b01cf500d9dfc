/*
 * Builds the show and hide tweens of a pop-up from the parts the caller passes in. No state is
 * kept here: the caller gets the sequence back and has to kill it before starting the opposite
 * one. Null parts are skipped, and the content is animated only when both it and the canvas group
 * are given.
 */
#include "menus/PopupTweens.h"

#include "foundation/ScreenPop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {
void SetAcceptsInput(CanvasGroup* group, bool accepts) {
    if (group) screenpop::SetAcceptsInput(*group, accepts);
}
}  // namespace

void PopupHideNow(const PopupParts& parts) {
    SetAcceptsInput(parts.canvasGroup, false);
    if (parts.canvasGroup) parts.canvasGroup->SetAlpha(0);
    if (parts.blurBg) parts.blurBg->GetGameObject().SetActive(false);
}

Sequence PopupShow(const PopupParts& parts) {
    if (parts.blurBg) parts.blurBg->GetGameObject().SetActive(true);
    Sequence sequence = Sequence::Create();
    if (parts.content && parts.canvasGroup)
        screenpop::AppendOpen(sequence, parts.content->GetTransform(), *parts.canvasGroup, 0.2f, parts.blurBg,
                              0.9f);
    Ref<CanvasGroup> group(parts.canvasGroup);
    // The group is fetched through the Ref only when the sequence completes, and a null is
    // skipped.
    sequence.OnComplete([group] { SetAcceptsInput(group.Get(), true); });
    return sequence;
}

Sequence PopupHide(const PopupParts& parts, std::function<void()> onHidden) {
    Sequence sequence = Sequence::Create();
    if (parts.content && parts.canvasGroup)
        screenpop::AppendClose(sequence, parts.content->GetTransform(), *parts.canvasGroup, 0.2f,
                               parts.blurBg);
    Ref<CanvasGroup> group(parts.canvasGroup);
    Ref<Image> blur(parts.blurBg);
    // Input and backdrop are off before onHidden runs, so the callback finds the pop-up already
    // closed.
    sequence.OnComplete([group, blur, onHidden = std::move(onHidden)] {
        SetAcceptsInput(group.Get(), false);
        if (Image* image = blur.Get()) image->GetGameObject().SetActive(false);
        if (onHidden) onHidden();
    });
    return sequence;
}

}  // namespace bf
