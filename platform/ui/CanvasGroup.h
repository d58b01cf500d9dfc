// CanvasGroup: settings for an element and everything below it. Opacities multiply down the tree; a group
// that is not interactable switches off every control below it (they still catch the pointer, so nothing
// beneath them reacts either); a group that does not block raycasts lets the pointer through to what lies
// beneath.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class GameObject;

class CanvasGroup : public Component {
  public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }

    // The combined effect of the enabled groups on this object and its ancestors.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

  private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

}  // namespace bf
