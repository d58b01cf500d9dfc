// GunDrag: the play field's drag area. Dragging anywhere on it moves the gun sideways by the same distance,
// kept inside the outer lanes. Until the first drag the gun plays by itself (an attract mode), gliding under
// the next beat, so an untouched demo — and a headless run — shows hits.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class Transform;

class GunDrag : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    void Setup(Transform* gun, float limitX) {
        m_gun = gun;
        m_limitX = limitX;
    }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

  protected:
    void OnUpdate() override;

  private:
    static constexpr float kAutoSpeed = 14;  // world units per second

    Transform* m_gun = nullptr;
    bool m_touched = false;
    float m_limitX = 4;
};

}  // namespace bf
