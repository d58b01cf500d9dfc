/*
 * Enabled areas keep themselves in one shared list: OnEnable appends, OnDisable removes, and All
 * returns the usable ones in list order. Because disabling removes the entry, enabling again moves
 * an area to the end.
 */
#include "platform/ui/TouchArea.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace bf {

namespace {

std::vector<Ref<TouchArea>>& Registry() {
    static std::vector<Ref<TouchArea>> areas;
    return areas;
}

}  // namespace

bool TouchArea::ContainsWorldPoint(Vec2 world) const {
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    // An object squashed flat on either axis has no usable inverse transform, so it cannot be hit.
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return false;
    const Vec2 local = t.InverseTransformPoint({world.x, world.y, 0}).xy();
    const Rect box{m_center.x - m_size.x / 2, m_center.y - m_size.y / 2, m_size.x, m_size.y};
    return box.Contains(local);
}

std::vector<TouchArea*> TouchArea::All() {
    auto& registry = Registry();
    // Dead references must go first, since the loop below uses each pointer without a null check.
    std::erase_if(registry, [](const Ref<TouchArea>& a) { return !a; });
    std::vector<TouchArea*> out;
    for (auto& ref : registry) {
        TouchArea* a = ref.Get();
        if (a->IsActiveAndEnabled() && !a->IsPendingDestroy()) out.push_back(a);
    }
    return out;
}

void TouchArea::OnEnable() {
    auto& registry = Registry();
    const Ref<TouchArea> self(this);
    if (std::find(registry.begin(), registry.end(), self) == registry.end()) registry.push_back(self);
}

void TouchArea::OnDisable() {
    std::erase(Registry(), Ref<TouchArea>(this));
}

}  // namespace bf
