/*
 * Clicks and both setters meet in Set, which ignores an unchanged state, so a listener setting the
 * same state again cannot loop.
 */
#include "platform/ui/Toggle.h"

namespace bf {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetCheckmark(Graphic* graphic) {
    m_checkmark = graphic;
    UpdateCheckmark();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) return;
    m_isOn = on;
    // Updated before the event, so listeners find the checkmark already matching.
    UpdateCheckmark();
    if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::UpdateCheckmark() {
    if (Graphic* g = m_checkmark.Get()) g->SetEnabled(m_isOn);
}

}  // namespace bf
