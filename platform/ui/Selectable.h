// Selectable: the base of controls the pointer operates (Button, Toggle, Slider). It knows whether it can be
// used — its own flag and every canvas group above — and tints its target graphic for the normal, hovered,
// pressed and disabled states.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    // Its own flag, and no canvas group above switches it off.
    bool IsInteractable() const;

    // The graphic that is tinted: the one set, else the graphic on the same object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { m_targetGraphic = graphic; }
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors) { m_colors = colors; }

    // Held down with the pointer over it.
    bool IsPressed() const { return m_pointerDown && m_pointerInside; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

  protected:
    Selectable() = default;
    // Derived classes that override these call the base.
    void OnLateUpdate() override;
    void OnDisable() override;

    void ApplyTint();

  private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    ColorBlock m_colors;
    bool m_pointerDown = false;
    bool m_pointerInside = false;
};

}  // namespace bf
