/*
 * Every change of value ends in Set, which constrains it, stores it, moves the fill and handle,
 * and then notifies. Pointer input gets there through SetFromScreen, which turns a screen point
 * into a fraction of the track's width. The range setters pass the current value through Set again
 * so that it obeys the new limits.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace bf {

void Slider::SetMinValue(float min) {
    m_min = min;
    // Each limit applies at once: with range 0 to 1 and value 0, a minimum of 5 gives 1, and a
    // maximum of 10 then gives 5, with a notification each time.
    Set(m_value, true);
}

void Slider::SetMaxValue(float max) {
    m_max = max;
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    Set(m_value, true);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (m_max == m_min) return 0;
    // A reversed range works too: from 10 to 0, the value 8 gives -2 / -10 = 0.2.
    return Clamp01((m_value - m_min) / (m_max - m_min));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Lerp(m_min, m_max, Clamp01(t)));
}

void Slider::SetFillRect(RectTransform* fill) {
    m_fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    m_handle = handle;
    UpdateVisuals();
}

RectTransform* Slider::TrackRect() const {
    for (RectTransform* part : {m_handle.Get(), m_fill.Get()}) {
        // A part without a parent rectangle is passed over, not treated as the end of the search.
        if (part) {
            if (RectTransform* parent = part->ParentRect()) return parent;
        }
    }
    return GetGameObject().GetComponent<RectTransform>();
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromScreen(data.pressPosition);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromScreen(data.position);
}

void Slider::OnPointerUp(const PointerEventData& data) {
    Selectable::OnPointerUp(data);
    // Fires after a plain press as well, because no drag is checked for.
    if (IsInteractable()) onEndDrag.Invoke();
}

float Slider::Constrain(float value) const {
    // std::clamp needs its bounds in order, and the minimum may be set above the maximum.
    const float lo = std::min(m_min, m_max);
    const float hi = std::max(m_min, m_max);
    value = std::clamp(value, lo, hi);
    if (m_wholeNumbers) {
        // Rounding must not leave the range when its ends are not whole.
        value = std::round(value);
        if (value > hi) value = std::floor(hi);
        if (value < lo) value = std::ceil(lo);
    }
    return value;
}

void Slider::Set(float value, bool notify) {
    value = Constrain(value);
    const bool changed = value != m_value;
    m_value = value;
    // Runs even when the value is unchanged, because a new range moves the handle all the same.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

void Slider::SetFromScreen(Vec2 screenPoint) {
    RectTransform* track = TrackRect();
    if (!track) return;
    const auto local = track->ScreenToLocal(screenPoint);
    const Rect r = track->LocalRect();
    // A track without width cannot give a fraction.
    if (!local || r.w <= 0) return;
    SetNormalizedValue((local->x - r.x) / r.w);
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = m_fill.Get()) {
        fill->SetAnchors({0, fill->AnchorMin().y}, {t, fill->AnchorMax().y});
    }
    if (RectTransform* handle = m_handle.Get()) {
        handle->SetAnchors({t, handle->AnchorMin().y}, {t, handle->AnchorMax().y});
    }
}

}  // namespace bf
