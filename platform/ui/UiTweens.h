// Tween shortcuts for UI components, on the generic tween builders. Each tween's target key is the component
// (for rectangles: their Transform, so Tweens::Kill(&rect.GetTransform()) stops moves, scales and turns
// alike) and it stops by itself once the component is destroyed.
#pragma once

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace bf {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Opacity only; the colour channels stay.
Tween FadeTo(Graphic& graphic, float alpha, float duration);
Tween FadeTo(CanvasGroup& group, float alpha, float duration);
// All four channels.
Tween ColorTo(Graphic& graphic, Color color, float duration);
// The end is clamped to 0..1.
Tween FillAmountTo(Image& image, float amount, float duration);
Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration);
// One axis only; the other keeps whatever it is while the tween runs.
Tween AnchorPosXTo(RectTransform& rect, float x, float duration);
Tween AnchorPosYTo(RectTransform& rect, float y, float duration);
Tween SizeDeltaTo(RectTransform& rect, Vec2 size, float duration);

// The key the rectangle's tweens are registered under.
const void* TweenKey(RectTransform& rect);

}  // namespace bf
