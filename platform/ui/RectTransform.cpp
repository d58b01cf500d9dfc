/*
 * Turns anchors, pivot and size delta into a local position on the Transform, and into screen
 * geometry. Sync is the meeting point: it compares the local position with the one it last wrote,
 * takes over a direct move, then writes offset plus anchored position. Setters that change the
 * offset or position sync before and after the change. Screen queries first refresh the canvas and
 * every ancestor from the root down, because sizes and world positions depend on the parents.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace bf {

RectTransform& RectTransform::Create(Scene& scene, std::string name, Transform* parent) {
    GameObject& go = scene.CreateObject(std::move(name), parent);
    return go.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Create(std::string name, RectTransform& parent) {
    return Create(parent.GetGameObject().GetScene(), std::move(name), &parent.GetTransform());
}

// ---- Layout values

void RectTransform::SetAnchorMin(Vec2 anchor) {
    SetAnchors(anchor, m_anchorMax);
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    SetAnchors(m_anchorMin, anchor);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Sync();  // keep a direct move made before the change
    m_anchorMin = min;
    m_anchorMax = max;
    // The anchored position is kept, so the element moves with its new reference point.
    Sync();
}

void RectTransform::SetPivot(Vec2 pivot) {
    if (m_rootOf) return;  // a canvas keeps its centre
    Sync();
    m_pivot = pivot;
    Sync();
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    if (m_rootOf) return;
    // No sync is needed: this element's offset depends on its parent's size, not its own. Children
    // pick up the change at their next sync.
    m_sizeDelta = sizeDelta;
}

Vec2 RectTransform::AnchoredPosition() {
    Sync();
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // Absorbs a pending direct move first; otherwise the sync below would detect it and overwrite
    // the new position.
    Sync();
    m_anchoredPosition = position;
    Sync();
}

Vec3 RectTransform::AnchoredPosition3D() {
    const Vec2 p = AnchoredPosition();
    return {p.x, p.y, GetTransform().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vec3 position) {
    Transform& t = GetTransform();
    const Vec3 local = t.LocalPosition();
    // Only z changes here, so the sync that follows sees no direct move in x or y and carries the
    // new z through.
    t.SetLocalPosition({local.x, local.y, position.z});
    SetAnchoredPosition(position.xy());
}

Vec2 RectTransform::Size() const {
    if (m_rootOf) return m_rootOf->Size();
    const RectTransform* parent = ParentRect();
    const Vec2 span = parent ? parent->Size() : Vec2{};
    // With a parent 800 wide, anchors 0 to 1 and a delta of -40 give 760. Without a parent
    // rectangle the span is zero and the delta is the size.
    return {span.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
            span.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
}

void RectTransform::SetSize(Vec2 size) {
    if (m_rootOf) return;
    const RectTransform* parent = ParentRect();
    const Vec2 span = parent ? parent->Size() : Vec2{};
    // Inverse of Size: a width of 300 on anchors 0 to 0.5 of an 800 wide parent stores -100.
    m_sizeDelta = {size.x - span.x * (m_anchorMax.x - m_anchorMin.x),
                   size.y - span.y * (m_anchorMax.y - m_anchorMin.y)};
}

Rect RectTransform::LocalRect() const {
    const Vec2 size = Size();
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

// ---- Hierarchy

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    // Looks at the direct parent only; a plain object in between cuts the element off from
    // rectangles further up.
    return parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    const Transform* t = &GetTransform();
    while (t->Parent()) t = t->Parent();
    // Only the topmost object is asked, so a Canvas lower in the hierarchy is not found.
    return t->GetGameObject().GetComponent<Canvas>();
}

// The pivot's place in the parent's space when the anchored position is zero: the point of the anchor area
// that lies at the pivot's fraction, measured from the parent's pivot.
Vec2 RectTransform::AnchorOffset() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return {};
    const Vec2 size = parent->Size();
    const Vec2 pp = parent->Pivot();
    const Vec2 ref{m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x,
                   m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y};
    // Parent 800 wide with pivot 0.5, anchors 0 to 1, own pivot 0: the reference is 0 and the
    // offset 800 * (0 - 0.5) = -400.
    return {size.x * (ref.x - pp.x), size.y * (ref.y - pp.y)};
}

void RectTransform::Sync() {
    if (m_rootOf) return;
    Transform& t = GetTransform();
    const Vec3 local = t.LocalPosition();
    const Vec2 offset = AnchorOffset();
    // Exact comparison works because the value was stored by the last sync. Before the first sync
    // nothing is stored, so a local position set earlier gives way to the anchored one.
    if (m_writtenLocal && (local.x != m_writtenLocal->x || local.y != m_writtenLocal->y)) {
        m_anchoredPosition = local.xy() - offset;  // moved through the transform: that move wins
    }
    // When only the parent's size changed, the anchored position is untouched and the new offset
    // moves the element.
    const Vec2 want = offset + m_anchoredPosition;
    if (want.x != local.x || want.y != local.y) t.SetLocalPosition({want.x, want.y, local.z});
    m_writtenLocal = want;
}

namespace {

// Top-down, so every ancestor's transform is current when the world position is composed. Recursion rather
// than a gathered list: raycasts and drawing run this for every element every frame.
void SyncFromRoot(Transform& t) {
    if (Transform* parent = t.Parent()) SyncFromRoot(*parent);
    if (auto* rect = t.GetGameObject().GetComponent<RectTransform>()) rect->Sync();
}

}  // namespace

void RectTransform::SyncChain() {
    // The canvas comes first, since the offsets below it derive from its size.
    if (Canvas* canvas = GetCanvas()) canvas->ApplyScreen();
    SyncFromRoot(GetTransform());
}

// ---- Screen geometry

std::array<Vec2, 4> RectTransform::ScreenCorners() {
    SyncChain();
    const Rect r = LocalRect();
    const Transform& t = GetTransform();
    auto world = [&t](float x, float y) { return t.TransformPoint({x, y, 0}).xy(); };
    return {world(r.x, r.y), world(r.x, r.y + r.h), world(r.x + r.w, r.y + r.h), world(r.x + r.w, r.y)};
}

Rect RectTransform::ScreenRect() {
    const auto corners = ScreenCorners();
    // Starting from a real corner rather than zero keeps the screen origin out of the bounds.
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::CanvasRect() {
    const Rect r = ScreenRect();
    const Canvas* canvas = GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {r.x / scale, r.y / scale, r.w / scale, r.h / scale};
}

Vec2 RectTransform::ScreenCenter() {
    const Rect r = ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screenPoint) {
    SyncChain();
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    // A scale near zero on either axis cannot be inverted into a usable point.
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return std::nullopt;
    return t.InverseTransformPoint({screenPoint.x, screenPoint.y, 0}).xy();
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) {
    const auto local = ScreenToLocal(screenPoint);
    // Testing in local space makes rotated elements hit by their true shape, not their screen
    // bounds.
    return local && LocalRect().Contains(*local);
}

}  // namespace bf
