#include "platform/ui/UiSystem.h"

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace bf {

namespace {

struct State {
    Engine* engine = nullptr;
    Subscription layer;
};

std::weak_ptr<State> g_state;

struct DrawBuffers {
    std::vector<Canvas*> canvases;
    std::vector<CanvasItem> items;
    bool busy = false;
};

}  // namespace

void UiSystem::Install(Engine& engine) {
    EventSystem::Install(engine);
    if (auto s = g_state.lock(); s && s->engine == &engine) return;
    auto state = std::make_shared<State>();
    state->engine = &engine;
    state->layer = Graphics::AddLayer(Graphics::kUiLayer, [](Graphics& g) { UiSystem::Draw(g); });
    g_state = state;
    // The hook only carries the state, so the layer is removed when the engine drops its hooks.
    engine.AddHook(FramePhase::Render, [state] {});
}

void UiSystem::Draw(Graphics& graphics) {
    // Kept between frames so drawing does not allocate; a draw nested in a draw would get buffers of its own.
    static DrawBuffers shared;
    DrawBuffers nested;
    DrawBuffers& buffers = shared.busy ? nested : shared;
    buffers.busy = true;
    struct Release {
        DrawBuffers& b;
        ~Release() { b.busy = false; }
    } release{buffers};
    Canvas::Roots(buffers.canvases);
    for (Canvas* canvas : buffers.canvases) {
        buffers.items.clear();
        canvas->UpdateLayout();
        canvas->Collect(buffers.items);
        for (const CanvasItem& item : buffers.items) {
            if (!item.clipped) {
                item.graphic->Draw(graphics, item.alpha);
                continue;
            }
            graphics.PushClip(item.clip);
            item.graphic->Draw(graphics, item.alpha);
            graphics.PopClip();
        }
    }
}

}  // namespace bf
