/*
 * Moves the gun sideways from one of two sources: pointer deltas during a drag, or a per-frame
 * glide toward the lowest unresolved beat. The m_touched flag, set by the first drag and never
 * cleared, shuts the glide off for good. Both paths clamp x to plus or minus m_limitX.
 */
#include "app/demo/GunDrag.h"

#include <algorithm>
#include <cmath>

#include "app/demo/DemoBeat.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace bf {

void GunDrag::OnBeginDrag(const PointerEventData&) {
    m_touched = true;
}

void GunDrag::OnDrag(const PointerEventData& data) {
    Camera* camera = Camera::Main();
    if (!m_gun || !camera || camera->PixelsPerUnit() <= 0) return;
    Vec3 p = m_gun->Position();
    p.x = std::clamp(p.x + data.delta.x / camera->PixelsPerUnit(), -m_limitX, m_limitX);
    m_gun->SetPosition(p);
}

void GunDrag::OnEndDrag(const PointerEventData&) {}

}  // namespace bf

namespace bf {

void GunDrag::OnUpdate() {
    if (m_touched || !m_gun) return;
    // The lowest beat still coming is the one to catch.
    const DemoBeat* next = nullptr;
    for (const DemoBeat* beat : Engine::Current().ActiveScene().FindObjectsOfType<DemoBeat>()) {
        if (beat->Resolved()) continue;
        if (!next || beat->GetTransform().Position().y < next->GetTransform().Position().y) next = beat;
    }
    if (!next) return;
    Vec3 p = m_gun->Position();
    const float target = std::clamp(next->GetTransform().Position().x, -m_limitX, m_limitX);
    const float step = kAutoSpeed * Time::DeltaTime();
    // Landing exactly on a target within one step stops jitter around it: at 60 frames a second a
    // step is about 0.23 units.
    p.x = std::abs(target - p.x) <= step ? target : p.x + (target > p.x ? step : -step);
    m_gun->SetPosition(p);
}

}  // namespace bf
