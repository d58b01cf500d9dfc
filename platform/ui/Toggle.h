// Toggle: an on/off control. A click flips it; onValueChanged reports every real change, whoever made it.
// The checkmark graphic is shown exactly while it is on.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace bf {

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    Event<bool> onValueChanged;

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Graphic* Checkmark() const { return m_checkmark.Get(); }
    void SetCheckmark(Graphic* graphic);

    void OnPointerClick(const PointerEventData& data) override;

  private:
    void Set(bool on, bool notify);
    void UpdateCheckmark();

    bool m_isOn = false;
    Ref<Graphic> m_checkmark;
};

}  // namespace bf
