/*
 * Each function wraps a component's getter and setter in a tween towards the given end value and
 * returns it to the caller. The lambdas hold a plain pointer, so the link to the component is what
 * keeps them from outliving it. Rectangle tweens also pass TweenKey, which makes them share one
 * key per Transform.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace bf {

// Each tween is linked to the component it moves, so its getter and setter only ever see it alive.

Tween FadeTo(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Tween::Float([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration)
        .SetLink(graphic);
}

Tween FadeTo(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return Tween::Float([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration)
        .SetLink(group);
}

// Writes the alpha channel too, so it competes with a FadeTo running on the same graphic.
Tween ColorTo(Graphic& graphic, Color color, float duration) {
    Graphic* g = &graphic;
    return Tween::To<Color>([g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, color, duration)
        .SetLink(graphic);
}

Tween FillAmountTo(Image& image, float amount, float duration) {
    Image* i = &image;
    return Tween::Float([i] { return i->FillAmount(); }, [i](float f) { i->SetFillAmount(f); },
                        Clamp01(amount), duration)
        .SetLink(image);
}

// Writes both axes at each step, so running it beside a single-axis tween on the same rectangle
// makes them overwrite each other.
Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration) {
    RectTransform* r = &rect;
    return Tween::To<Vec2>([r] { return r->AnchoredPosition(); }, [r](Vec2 p) { r->SetAnchoredPosition(p); },
                           position, duration)
        .SetLink(rect, TweenKey(rect));
}

Tween AnchorPosXTo(RectTransform& rect, float x, float duration) {
    RectTransform* r = &rect;
    return Tween::Float([r] { return r->AnchoredPosition().x; },
                        [r](float v) {
                            // The other axis is read afresh at each step; a value remembered from
                            // the start would undo an AnchorPosYTo running at the same time.
                            r->SetAnchoredPosition({v, r->AnchoredPosition().y});
                        },
                        x, duration)
        .SetLink(rect, TweenKey(rect));
}

Tween AnchorPosYTo(RectTransform& rect, float y, float duration) {
    RectTransform* r = &rect;
    return Tween::Float([r] { return r->AnchoredPosition().y; },
                        [r](float v) {
                            // Reads x at each step for the same reason, which lets the two axes
                            // run with different durations.
                            r->SetAnchoredPosition({r->AnchoredPosition().x, v});
                        },
                        y, duration)
        .SetLink(rect, TweenKey(rect));
}

Tween SizeDeltaTo(RectTransform& rect, Vec2 size, float duration) {
    RectTransform* r = &rect;
    return Tween::To<Vec2>([r] { return r->SizeDelta(); }, [r](Vec2 s) { r->SetSizeDelta(s); }, size,
                           duration)
        .SetLink(rect, TweenKey(rect));
}

// Only the address matters, as an identity. The link to the rectangle governs lifetime, while this
// key governs which tweens a kill by target reaches.
const void* TweenKey(RectTransform& rect) {
    return &rect.GetTransform();
}

}  // namespace bf
