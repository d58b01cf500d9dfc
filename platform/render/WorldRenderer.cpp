#include "platform/render/WorldRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderable.h"

namespace bf {

Subscription WorldRenderer::Install() {
    return Graphics::AddLayer(Graphics::kWorldLayer, &WorldRenderer::Draw);
}

std::vector<Renderable*> WorldRenderer::DrawOrder() {
    std::vector<Renderable*> out;
    if (!Engine::HasCurrent()) return out;
    Engine& engine = Engine::Current();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (Renderable* r : scene->FindObjectsOfType<Renderable>()) {
            if (r->Enabled() && !r->IsPendingDestroy()) out.push_back(r);
        }
    }
    // Stable: the hierarchy order found above decides between equal orders.
    std::stable_sort(out.begin(), out.end(), [](const Renderable* a, const Renderable* b) {
        return a->SortingOrder() < b->SortingOrder();
    });
    return out;
}

void WorldRenderer::Draw(Graphics& graphics) {
    Camera* camera = Camera::Main();
    if (!camera) return;
    graphics.FillRect({0, 0, static_cast<float>(graphics.Width()), static_cast<float>(graphics.Height())},
                      camera->BackgroundColor().WithAlpha(1));
    for (Renderable* r : DrawOrder()) r->Draw(graphics, *camera);
}

}  // namespace bf
