#include "match/DragMovement.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace bf {

Vec2 DragMovement::PointerWorld() {
    return ToWorld(Input::PointerPosition());
}

Vec2 DragMovement::ToWorld(Vec2 screen) {
    const Camera* camera = Camera::Main();
    if (!camera) return {};
    return camera->ScreenToWorld({screen.x, screen.y, 0}).xy();
}

void DragMovement::OnPointerDown(const PointerEventData& data) {
    // From where the finger went down: moves that arrived in the frame of the press are part of the drag.
    m_mousePos = ToWorld(data.pressPosition);
    onPointerUp.Invoke(false);
}

void DragMovement::OnBeginDrag(const PointerEventData&) {
    m_drag = true;
}

void DragMovement::OnDrag(const PointerEventData&) {
    m_drag = true;
}

void DragMovement::OnPointerUp(const PointerEventData&) {
    m_drag = false;
    onDragChanged.Invoke(0);
    onPointerUp.Invoke(true);
}

void DragMovement::OnUpdate() {
    if (!m_drag) return;
    const Vec2 now = PointerWorld();
    onDragChanged.Invoke(now.x - m_mousePos.x);
    m_mousePos = now;
}

void DragMovement::OnDisable() {
    // Switched off mid-drag the release never reaches the area; without a final 0 the gun would keep
    // moving by the last report every frame.
    if (!m_drag) return;
    m_drag = false;
    onDragChanged.Invoke(0);
}

}  // namespace bf
