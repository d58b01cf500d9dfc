#include "platform/render/WorldRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderable.h"

namespace bf {

Subscription WorldRenderer::Install() {
    return Graphics::AddLayer(Graphics::kWorldLayer, &WorldRenderer::Draw);
}

namespace {

struct Ordered {
    int order;
    std::size_t index;  // hierarchy order, which decides between equal sorting orders
    Renderable* renderable;
};

// What FindObjectsOfType finds, depth first through active objects, without its per-object lists.
void Gather(const GameObject& go, std::vector<Ordered>& out) {
    if (!go.ActiveInHierarchy()) return;
    for (const auto& c : go.Components()) {
        if (auto* r = dynamic_cast<Renderable*>(c.get()); r && r->Enabled() && !r->IsPendingDestroy())
            out.push_back({r->SortingOrder(), out.size(), r});
    }
    for (const Transform* child : go.GetTransform().Children()) Gather(child->GetGameObject(), out);
}

// Sorted in place by (order, hierarchy index): stable in effect, without stable_sort's buffer.
void CollectDrawOrder(std::vector<Ordered>& out) {
    out.clear();
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (const Transform* root : scene->Roots()) Gather(root->GetGameObject(), out);
    }
    std::sort(out.begin(), out.end(), [](const Ordered& a, const Ordered& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
}

struct DrawBuffers {
    std::vector<Ordered> order;
    bool busy = false;
};

}  // namespace

std::vector<Renderable*> WorldRenderer::DrawOrder() {
    std::vector<Ordered> ordered;
    CollectDrawOrder(ordered);
    std::vector<Renderable*> out;
    out.reserve(ordered.size());
    for (const Ordered& o : ordered) out.push_back(o.renderable);
    return out;
}

void WorldRenderer::Draw(Graphics& graphics) {
    Camera* camera = Camera::Main();
    if (!camera) return;
    graphics.FillRect({0, 0, static_cast<float>(graphics.Width()), static_cast<float>(graphics.Height())},
                      camera->BackgroundColor().WithAlpha(1));
    // Kept between frames so drawing does not allocate; a draw nested in a draw would get a buffer of its
    // own.
    static DrawBuffers shared;
    DrawBuffers nested;
    DrawBuffers& buffers = shared.busy ? nested : shared;
    buffers.busy = true;
    struct Release {
        DrawBuffers& b;
        ~Release() { b.busy = false; }
    } release{buffers};
    CollectDrawOrder(buffers.order);
    for (const Ordered& o : buffers.order) o.renderable->Draw(graphics, *camera);
}

}  // namespace bf
