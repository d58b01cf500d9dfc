// Slider: a value between a minimum and a maximum (optionally whole numbers only), set by pressing or
// dragging along its track from left to right. onValueChanged reports every real change, whoever made it.
// The fill rectangle stretches from the left to the value; the handle sits at the value.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace bf {

class Slider : public Selectable, public IDragHandler {
  public:
    Event<float> onValueChanged;
    // The press that set or dragged the value was released: the end of a drag.
    Event<> onEndDrag;

    float MinValue() const { return m_min; }
    void SetMinValue(float min);
    float MaxValue() const { return m_max; }
    void SetMaxValue(float max);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool whole);

    float Value() const { return m_value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between the minimum and the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    RectTransform* FillRect() const { return m_fill.Get(); }
    void SetFillRect(RectTransform* fill);
    RectTransform* HandleRect() const { return m_handle.Get(); }
    void SetHandleRect(RectTransform* handle);
    // The rectangle a press is measured against: the handle's parent, else the fill's, else the slider's own.
    RectTransform* TrackRect() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

  private:
    void Set(float value, bool notify);
    float Constrain(float value) const;
    void SetFromScreen(Vec2 screenPoint);
    void UpdateVisuals();

    float m_min = 0;
    float m_max = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
    Ref<RectTransform> m_fill;
    Ref<RectTransform> m_handle;
};

}  // namespace bf
