// Transform math and hierarchy. World placement is a 2D affine map (z rotation, x/y scale, x/y position)
// composed down the parent chain; z positions add up along the chain without being scaled or rotated.
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace bf {
namespace {

// | a c tx |
// | b d ty |
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The columns are where the local x and y axes land: scale is applied first, then rotation,
    // then the offset. With 90 degrees and scale (2, 1), a and d are about 0, b is 2 and c is -1,
    // so local (1, 0) lands at position + (0, 2).
    static Affine Local(Vec3 position, float degrees, Vec3 scale) {
        const float r = degrees * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
    // The right operand is applied to a point first, so a parent's map belongs on the left of its
    // child's.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A collapsed axis (scale 0) has no inverse; points then map to the origin of the local space.
    Vec2 ApplyInverse(Vec2 p) const {
        // The determinant is the product of the x and y scales along the chain, so tiny scales
        // count as collapsed too: 1e-7 on both axes gives 1e-14, below the threshold.
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {};
        const float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det};
    }
};

struct World {
    Affine m;
    float z = 0;
};

// Recomputed from the local values up to the root on each call. Nothing is cached, so a changed
// ancestor shows at once and the cost grows with depth.
World WorldOf(const Transform& t) {
    World w{Affine::Local(t.LocalPosition(), t.LocalEulerAngles().z, t.LocalScale()), t.LocalPosition().z};
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        w.m = Affine::Local(p->LocalPosition(), p->LocalEulerAngles().z, p->LocalScale()) * w.m;
        w.z += p->LocalPosition().z;
    }
    return w;
}

float SafeDivide(float v, float by, float fallback) {
    return std::fabs(by) < 1e-12f ? fallback : v / by;
}

}  // namespace

// ---- World values

Vec3 Transform::Position() const {
    const World w = WorldOf(*this);
    return {w.m.tx, w.m.ty, w.z};
}

void Transform::SetPosition(Vec3 world) {
    // Under a parent with a collapsed axis the inverse yields (0, 0), so local x and y become 0; z
    // is still the plain difference.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

Vec3 Transform::EulerAngles() const {
    Vec3 sum;
    for (const Transform* t = this; t; t = t->m_parent) sum += t->m_localEuler;
    return sum;
}

void Transform::SetEulerAngles(Vec3 worldDegrees) {
    // Inverts the sum in EulerAngles: a parent at 30 degrees and a requested 90 store a local 60.
    m_localEuler = m_parent ? worldDegrees - m_parent->EulerAngles() : worldDegrees;
}

Vec3 Transform::LossyScale() const {
    Vec3 product = Vec3::One();
    // Multiplied axis by axis without regard to rotation, so a child turned 90 degrees still pairs
    // its own x with the parent's x.
    for (const Transform* t = this; t; t = t->m_parent) {
        product = {product.x * t->m_localScale.x, product.y * t->m_localScale.y,
                   product.z * t->m_localScale.z};
    }
    return product;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const World w = WorldOf(*this);
    const Vec2 p = w.m.Apply(local.xy());
    return {p.x, p.y, w.z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const World w = WorldOf(*this);
    const Vec2 p = w.m.ApplyInverse(world.xy());
    return {p.x, p.y, world.z - w.z};
}

// ---- Hierarchy

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // IsChildOf is true for the transform itself, so this also refuses self-parenting. A cycle
    // would make every walk up the parent chain endless.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent refused: " + m_owner->Name() + " cannot become a child of its own descendant " +
                   parent->m_owner->Name());
        return;
    }
    // Taken before relinking, because these values are computed through m_parent.
    const Vec3 position = Position();
    const Vec3 euler = EulerAngles();
    const Vec3 scale = LossyScale();
    const bool wasActive = m_owner->ActiveInHierarchy();

    // SiblingsOf picks its list by m_parent, so the old entry must go before m_parent changes and
    // the new one is added after.
    auto& oldSiblings = m_owner->GetScene().SiblingsOf(*this);
    std::erase(oldSiblings, this);
    Scene& target = parent ? parent->m_owner->GetScene() : m_owner->GetScene();
    if (&target != &m_owner->GetScene()) Scene::Move(*m_owner, target);
    m_parent = parent;
    target.SiblingsOf(*this).push_back(this);

    if (worldPositionStays) {
        SetPosition(position);
        SetEulerAngles(euler);
        const Vec3 parentScale = m_parent ? m_parent->LossyScale() : Vec3::One();
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5; where the parent's
        // scale is near 0, the local value stays as it was.
        m_localScale = {SafeDivide(scale.x, parentScale.x, m_localScale.x),
                        SafeDivide(scale.y, parentScale.y, m_localScale.y),
                        SafeDivide(scale.z, parentScale.z, m_localScale.z)};
    }

    // Activity is compared only once links and local values are settled, so the propagation runs
    // on the finished hierarchy.
    const bool nowActive = m_owner->ActiveInHierarchy();
    if (wasActive && !nowActive) m_owner->PropagateDeactivate();
    if (!wasActive && nowActive) m_owner->PropagateActivate();
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = m_owner->GetScene().SiblingsOf(const_cast<Transform&>(*this));
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = m_owner->GetScene().SiblingsOf(*this);
    std::erase(siblings, this);
    // The range is measured without this transform. Moving A to 2 in A, B, C leaves B, C and
    // inserts at the end, giving B, C, A; an index of 5 clamps to the same place.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    // The size still counts this transform, so it is one past the last index, and the clamp brings
    // it to the end.
    SetSiblingIndex(static_cast<int>(m_owner->GetScene().SiblingsOf(*this).size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Descends one name per level and takes the first match without backtracking: if two children are
// called "a" and only the second holds "b", "a/b" gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (at) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* child : at->m_children) {
            if (child->m_owner->Name() == name) {
                next = child;
                break;
            }
        }
        if (!next || slash == std::string_view::npos) return const_cast<Transform*>(next);
        at = next;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

}  // namespace bf
