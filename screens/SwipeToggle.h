// SwipeToggle: an on/off switch whose thumb slides across and whose colours change in 0.2 s. Writing IsOn
// always replays the slide but raises onValueChanged only for a real change; a press flips it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class Image;
class RectTransform;

class SwipeToggle : public Component, public IPointerClickHandler {
  public:
    static constexpr float kSlideSeconds = 0.2f;

    // ---- scene
    Image* m_background = nullptr;
    Image* m_thumb = nullptr;
    Color m_bgOnColor = Color::White(), m_bgOffColor = Color::White();
    Color m_onColor = Color::White(), m_offColor = Color::White();
    RectTransform* m_rectThumb = nullptr;
    float m_posOnX = 0, m_posOffX = 0;

    Event<bool> onValueChanged;

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void On();
    void Off();

    void OnPointerClick(const PointerEventData& data) override;

  private:
    void Slide(Color thumb, Color background, float x);

    bool m_isOn = false;
};

}  // namespace bf
