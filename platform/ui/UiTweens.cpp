#include "platform/ui/UiTweens.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace bf {

namespace {

template <class T>
auto Alive(Ref<T> ref) {
    return [ref] { return ref.Get() != nullptr; };
}

}  // namespace

Tween FadeTo(Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> ref(graphic);
    return Tween::Float([ref] { return ref->Alpha(); }, [ref](float a) { ref->SetAlpha(a); }, alpha, duration)
        .SetTarget(&graphic, Alive(ref));
}

Tween FadeTo(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> ref(group);
    return Tween::Float([ref] { return ref->Alpha(); }, [ref](float a) { ref->SetAlpha(a); }, alpha, duration)
        .SetTarget(&group, Alive(ref));
}

Tween ColorTo(Graphic& graphic, Color color, float duration) {
    Ref<Graphic> ref(graphic);
    return Tween::To<Color>([ref] { return ref->GetColor(); }, [ref](Color c) { ref->SetColor(c); }, color,
                            duration)
        .SetTarget(&graphic, Alive(ref));
}

Tween FillAmountTo(Image& image, float amount, float duration) {
    Ref<Image> ref(image);
    return Tween::Float([ref] { return ref->FillAmount(); }, [ref](float f) { ref->SetFillAmount(f); },
                        Clamp01(amount), duration)
        .SetTarget(&image, Alive(ref));
}

Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration) {
    Ref<RectTransform> ref(rect);
    return Tween::To<Vec2>([ref] { return ref->AnchoredPosition(); },
                           [ref](Vec2 p) { ref->SetAnchoredPosition(p); }, position, duration)
        .SetTarget(TweenKey(rect), Alive(ref));
}

Tween AnchorPosXTo(RectTransform& rect, float x, float duration) {
    Ref<RectTransform> ref(rect);
    return Tween::Float([ref] { return ref->AnchoredPosition().x; },
                        [ref](float v) {
                            ref->SetAnchoredPosition({v, ref->AnchoredPosition().y});
                        },
                        x, duration)
        .SetTarget(TweenKey(rect), Alive(ref));
}

Tween AnchorPosYTo(RectTransform& rect, float y, float duration) {
    Ref<RectTransform> ref(rect);
    return Tween::Float([ref] { return ref->AnchoredPosition().y; },
                        [ref](float v) {
                            ref->SetAnchoredPosition({ref->AnchoredPosition().x, v});
                        },
                        y, duration)
        .SetTarget(TweenKey(rect), Alive(ref));
}

Tween SizeDeltaTo(RectTransform& rect, Vec2 size, float duration) {
    Ref<RectTransform> ref(rect);
    return Tween::To<Vec2>([ref] { return ref->SizeDelta(); }, [ref](Vec2 s) { ref->SetSizeDelta(s); }, size,
                           duration)
        .SetTarget(TweenKey(rect), Alive(ref));
}

const void* TweenKey(RectTransform& rect) {
    return &rect.GetTransform();
}

}  // namespace bf
