/*
 * Pointer events and the interactable flag only update state here; ApplyTint then derives the
 * colour from that state, so every handler ends by calling it.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace bf {

void Selectable::SetInteractable(bool interactable) {
    m_interactable = interactable;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = m_targetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    m_pointerDown = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Cleared even when the control is not interactable, so one switched off during a press does
    // not come back looking pressed.
    m_pointerDown = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    m_pointerInside = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    m_pointerInside = false;
    ApplyTint();
}

// Groups above can switch the control off at any time, so the tint is refreshed every frame.
void Selectable::OnLateUpdate() {
    ApplyTint();
}

void Selectable::OnDisable() {
    m_pointerDown = m_pointerInside = false;
    // Set directly, since ApplyTint tests IsActiveAndEnabled and could pick the disabled colour.
    if (Graphic* g = TargetGraphic()) g->SetTint(m_colors.normal);
}

// The order of tests is the priority: disabled, pressed, highlighted, normal. A press dragged off
// the control shows normal, and pressed again when it returns.
void Selectable::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    if (!IsInteractable()) {
        g->SetTint(m_colors.disabled);
    } else if (IsPressed()) {
        g->SetTint(m_colors.pressed);
    } else if (m_pointerInside) {
        g->SetTint(m_colors.highlighted);
    } else {
        g->SetTint(m_colors.normal);
    }
}

}  // namespace bf
