/*
 * Scales UI trees to the screen and flattens them into lists of drawable items. Enabling and
 * disabling canvases maintains a shared registry, which Roots prunes, filters and sorts. For one
 * canvas, UpdateLayout places the root and then syncs the rects below it, while Collect walks the
 * same hierarchy carrying opacity, raycast blocking and clipping downwards. The screen size is
 * read anew on each use, so a resize shows up at the next layout.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace bf {

namespace {

// Enabled canvases in the order they were enabled; dead handles are dropped when read.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Rects that do not overlap give zero width or height, never a negative one: spans 0..10 and
// 20..30 yield x 20 and width 0.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What a branch takes from the objects above it. It is passed by value, so changes made for one
// child never reach its siblings.
struct Inherited {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

void CollectTree(Transform& t, Inherited in, std::vector<CanvasItem>& out) {
    GameObject& go = t.GetGameObject();
    if (!go.ActiveSelf()) return;
    // Groups and masks are read in a pass of their own, so they also affect a graphic on the same
    // object whatever the component order. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    for (auto& c : go.Components()) {
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->Enabled()) {
            in.alpha *= group->Alpha();
            in.blocks = in.blocks && group->BlocksRaycasts();
        } else if (auto* mask = dynamic_cast<RectMask*>(c.get()); mask && mask->Enabled()) {
            if (auto* rect = go.GetComponent<RectTransform>()) {
                const Rect own = rect->ScreenRect();
                // A nested mask can only narrow the clip; the outermost one has nothing to
                // intersect with and sets it.
                in.clip = in.clipped ? Intersect(in.clip, own) : own;
                in.clipped = true;
            }
        }
    }
    // Nothing of a fully clipped branch can show or be hit.
    if (in.clipped && (in.clip.w <= 0 || in.clip.h <= 0)) return;
    for (auto& c : go.Components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && graphic->Enabled()) {
            out.push_back({graphic, in.alpha, in.blocks, in.clipped, in.clip});
        }
    }
    for (auto* child : t.Children()) CollectTree(*child, in, out);
}

// Syncs parents before children and skips inactive branches whole, which therefore keep their old
// layout while hidden.
void SyncTree(Transform& t) {
    if (!t.GetGameObject().ActiveSelf()) return;
    if (auto* rect = t.GetGameObject().GetComponent<RectTransform>()) rect->Sync();
    for (auto* child : t.Children()) SyncTree(*child);
}

}  // namespace

Canvas& Canvas::Create(Scene& scene, std::string name) {
    GameObject& go = scene.CreateObject(std::move(name));
    go.AddComponent<RectTransform>();
    return go.AddComponent<Canvas>();
}

Vec2 Canvas::ScreenSizeNow() {
    const Vec2 size = Screen::Size();
    // With no usable screen size the reference resolution stands in, which makes the scale factor
    // 1.
    return size.x > 0 && size.y > 0 ? size : kReferenceResolution;
}

float Canvas::ScaleFactorFor(Vec2 screen, CanvasScaleMode mode) {
    if (screen.x <= 0 || screen.y <= 0) return 1;
    const float byWidth = screen.x / kReferenceResolution.x;
    const float byHeight = screen.y / kReferenceResolution.y;
    switch (mode) {
        case CanvasScaleMode::MatchWidth:
            return byWidth;
        case CanvasScaleMode::MatchHeight:
            return byHeight;
        case CanvasScaleMode::Fit:
            break;
    }
    // The smaller ratio keeps both reference dimensions visible: a 2160 x 1920 screen gives 2 and
    // 1, so the scale is 1 and the canvas is 2160 units wide.
    return std::min(byWidth, byHeight);
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(ScreenSizeNow(), m_scaleMode);
}

Vec2 Canvas::Size() const {
    return ScreenSizeNow() / ScaleFactor();
}

RectTransform& Canvas::GetRectTransform() {
    // Found or added on first use, then cached; the link to this canvas and the centred pivot are
    // set at the same moment.
    if (!m_rect) {
        m_rect = GetGameObject().GetComponent<RectTransform>();
        if (!m_rect) m_rect = &GetGameObject().AddComponent<RectTransform>();
        m_rect->m_rootOf = this;
        m_rect->m_pivot = {0.5f, 0.5f};
    }
    return *m_rect;
}

void Canvas::ApplyScreen() {
    // Called for its effect: the root rect has to exist and be linked before the transform is
    // placed.
    GetRectTransform();
    const Vec2 screen = ScreenSizeNow();
    const float scale = ScaleFactor();
    Transform& t = GetTransform();
    t.SetLocalPosition({screen.x / 2, screen.y / 2, 0});
    t.SetLocalEulerAngles({});
    t.SetLocalScale({scale, scale, 1});
}

void Canvas::UpdateLayout() {
    ApplyScreen();
    // Starts at the children because ApplyScreen has already placed the root.
    for (auto* child : GetTransform().Children()) SyncTree(*child);
}

void Canvas::Collect(std::vector<CanvasItem>& out) {
    // CollectTree tests each object's own flag on the way down, so inactive ancestors of the
    // canvas must be ruled out here.
    if (!GetGameObject().ActiveInHierarchy()) return;
    CollectTree(GetTransform(), {}, out);
}

std::vector<Canvas*> Canvas::Roots() {
    std::vector<Canvas*> out;
    Roots(out);
    return out;
}

void Canvas::Roots(std::vector<Canvas*>& out) {
    auto& registry = Registry();
    // Dead handles go first, because the loop below dereferences each entry without a check.
    std::erase_if(registry, [](const Ref<Canvas>& c) { return !c; });
    out.clear();
    for (auto& ref : registry) {
        Canvas* c = ref.Get();
        // A canvas under a parent is not a root; an enclosing canvas reaches its graphics through
        // the tree walk.
        if (c->IsActiveAndEnabled() && !c->IsPendingDestroy() && c->GetTransform().Parent() == nullptr) {
            out.push_back(c);
        }
    }
    // Insertion sort: stable like stable_sort, without its buffer, and a handful of canvases is nothing.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // The strict comparison leaves equal orders in enabling order: A 2, B 1, C 1 becomes B, C,
        // A.
        for (; j > 0 && out[j - 1]->m_sortingOrder > c->m_sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void Canvas::OnCreate() {
    ApplyScreen();
}

void Canvas::OnEnable() {
    auto& registry = Registry();
    const Ref<Canvas> self(this);
    // Registers a canvas at most once. Since disabling removes it, enabling it again moves it
    // behind others of equal sorting order.
    if (std::find(registry.begin(), registry.end(), self) == registry.end()) registry.push_back(self);
}

void Canvas::OnDisable() {
    const Ref<Canvas> self(this);
    std::erase(Registry(), self);
}

}  // namespace bf
