#include "menus/PopupTweens.h"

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
    if (!group) return;
    group->SetInteractable(accepts);
    group->SetBlocksRaycasts(accepts);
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
    if (parts.content) sequence.Append(ScaleTo(parts.content->GetTransform(), 0.5f, 0));
    if (parts.canvasGroup) sequence.Append(FadeTo(*parts.canvasGroup, 1, 0.2f));
    if (parts.content) sequence.Join(ScaleTo(parts.content->GetTransform(), 1, 0.2f));
    if (parts.blurBg) sequence.Join(FadeTo(*parts.blurBg, 0.9f, 0.2f));
    Ref<CanvasGroup> group(parts.canvasGroup);
    sequence.OnComplete([group] { SetAcceptsInput(group.Get(), true); });
    return sequence;
}

Sequence PopupHide(const PopupParts& parts, std::function<void()> onHidden) {
    Sequence sequence = Sequence::Create();
    if (parts.canvasGroup) sequence.Append(FadeTo(*parts.canvasGroup, 0, 0.2f));
    if (parts.content) sequence.Join(ScaleTo(parts.content->GetTransform(), 1.3f, 0.2f));
    if (parts.blurBg) sequence.Join(FadeTo(*parts.blurBg, 0, 0.2f));
    Ref<CanvasGroup> group(parts.canvasGroup);
    Ref<Image> blur(parts.blurBg);
    sequence.OnComplete([group, blur, onHidden = std::move(onHidden)] {
        SetAcceptsInput(group.Get(), false);
        if (Image* image = blur.Get()) image->GetGameObject().SetActive(false);
        if (onHidden) onHidden();
    });
    return sequence;
}

}  // namespace bf
