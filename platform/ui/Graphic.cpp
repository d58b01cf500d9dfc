/*
 * Supplies what canvas graphics share: the drawn colour, a rectangular hit test and the screen
 * placement. The geometry comes from the object's RectTransform and Transform; without a
 * RectTransform, HitTest and ComputePlacement return false.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace bf {

Color Graphic::DrawColor(float groupAlpha) const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b,
            m_color.a * m_tint.a * groupAlpha};
}

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject().GetComponent<RectTransform>();
}

bool Graphic::HitTest(Vec2 screenPoint) const {
    RectTransform* rect = GetRectTransform();
    return rect && rect->ContainsScreenPoint(screenPoint);
}

bool Graphic::ComputePlacement(Placement& out) const {
    RectTransform* rect = GetRectTransform();
    if (!rect) return false;
    rect->ScreenCorners();  // brings the chain's transforms up to date
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    const Rect local = rect->LocalRect();
    const float w = local.w * std::abs(scale.x);
    const float h = local.h * std::abs(scale.y);
    if (w <= 0 || h <= 0) return false;
    const Vec2 pivot = rect->Pivot();
    const Vec2 at = t.Position().xy();
    // The transform's position is where the pivot sits, so the corner lies the pivot's share of
    // the size before it: a 200-wide element with pivot 0.5 at x = 300 starts at 200.
    out.dest = {at.x - pivot.x * w, at.y - pivot.y * h, w, h};
    out.rotation = t.EulerAngles().z;
    out.pivot = pivot;
    out.flipX = scale.x < 0;
    out.flipY = scale.y < 0;
    out.scaleY = std::abs(scale.y);
    return true;
}

}  // namespace bf
