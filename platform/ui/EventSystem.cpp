#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/TouchArea.h"

namespace bf {

namespace {

struct State {
    Engine* engine = nullptr;
    float dragThreshold = 10;
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;  // the hovered object and its ancestors, innermost first
    // Storage kept between frames, so a steady frame does not allocate.
    std::vector<Ref<GameObject>> chain;
    std::vector<Canvas*> canvases;
    std::function<bool()> capture;
    bool captured = false;  // the press under way belongs to the capturing layer
};

// Buffers a raycast reuses between calls. Hit tests are virtual, so one may raycast again while the outer
// raycast walks these: the inner call then takes buffers of its own.
struct RaycastBuffers {
    std::vector<Canvas*> canvases;
    std::vector<CanvasItem> items;
    bool busy = false;
};

std::weak_ptr<State> g_state;

bool Live(const Component& c) {
    return c.IsActiveAndEnabled() && !c.IsPendingDestroy();
}

// ---- Dispatch

template <class H>
bool Handles(const GameObject& go) {
    // Inactive objects and switched-off handlers do not count, so FindHandler moves past them to
    // an ancestor.
    if (!go.ActiveInHierarchy()) return false;
    for (auto& c : go.Components()) {
        if (dynamic_cast<H*>(c.get()) && Live(*c)) return true;
    }
    return false;
}

// Calls every live handler of the object. Handlers are gathered first: one may add components or switch
// others off while it runs (destruction is deferred, so the gathered pointers stay valid for the frame).
// Objects seldom carry more than a few handlers of one kind, so they are gathered on the stack.
template <class H, class Call>
void Execute(GameObject* go, Call&& call) {
    if (!go || !go->ActiveInHierarchy()) return;
    std::array<Component*, 8> few{};
    std::size_t count = 0;
    std::vector<Component*> more;
    for (auto& c : go->Components()) {
        if (!dynamic_cast<H*>(c.get()) || !Live(*c)) continue;
        if (count < few.size()) {
            few[count++] = c.get();
        } else {
            more.push_back(c.get());
        }
    }
    const auto run = [&](Component* c) {
        // Checked again right before the call, since an earlier handler may have disabled this
        // one.
        if (Live(*c)) call(*dynamic_cast<H*>(c));
    };
    for (std::size_t i = 0; i < count; ++i) run(few[i]);
    for (Component* c : more) run(c);
}

template <class H>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
        if (Handles<H>(t->GetGameObject())) return &t->GetGameObject();
    }
    return nullptr;
}

GameObject* FindDragHandler(GameObject* go) {
    for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        // One of the three interfaces is enough to become the drag target; Execute later skips
        // those the object lacks.
        if (Handles<IBeginDragHandler>(o) || Handles<IDragHandler>(o) || Handles<IEndDragHandler>(o)) {
            return &t->GetGameObject();
        }
    }
    return nullptr;
}

template <class H, class Call>
GameObject* ExecuteHierarchy(GameObject* go, Call&& call) {
    GameObject* target = FindHandler<H>(go);
    Execute<H>(target, call);
    return target;
}

// ---- Routing

void UpdateHover(State& s, GameObject* target) {
    s.chain.clear();
    for (Transform* t = target ? &target->GetTransform() : nullptr; t; t = t->Parent()) {
        s.chain.emplace_back(&t->GetGameObject());
    }
    if (s.chain == s.hovered) return;
    // The hover changed: the handlers below walk copies of both chains.
    const std::vector<Ref<GameObject>> chain = s.chain;
    auto& d = s.data;
    const auto old = std::exchange(s.hovered, chain);
    // Set before the calls, so exit handlers already see the new target in the event data.
    d.pointerEnter = target;
    auto contains = [](const std::vector<Ref<GameObject>>& v, const Ref<GameObject>& r) {
        return std::find(v.begin(), v.end(), r) != v.end();
    };
    // Shared ancestors get neither event: moving from one button to its sibling exits the first
    // and enters the second, while their panel stays hovered. Both loops run innermost first.
    for (auto& ref : old) {
        if (!contains(chain, ref))
            Execute<IPointerExitHandler>(ref.Get(), [&](auto& h) { h.OnPointerExit(d); });
    }
    for (auto& ref : chain) {
        if (!contains(old, ref))
            Execute<IPointerEnterHandler>(ref.Get(), [&](auto& h) { h.OnPointerEnter(d); });
    }
}

void Press(State& s, GameObject* hit) {
    auto& d = s.data;
    d.pressPosition = Input::PointerPressPosition();
    d.eligibleForClick = true;
    d.dragging = false;
    d.rawPointerPress = hit;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(d); });
    // With no down handler, the nearest click handler counts as pressed, so an object that handles
    // only clicks can still be clicked.
    if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
    d.pointerPress = pressed;
    // Searched separately from the press: a button inside a scrolling grid can be the pressed
    // object while the grid is the dragged one.
    d.pointerDrag = FindDragHandler(hit);
}

void Drag(State& s) {
    auto& d = s.data;
    GameObject* dragged = d.pointerDrag.Get();
    if (!dragged) return;
    if (!d.dragging) {
        // Measured from the press, not from the last frame, so slow movement adds up. With a
        // threshold of 10, going from (0, 0) to (6, 8) is a distance of exactly 10 and begins the
        // drag.
        if (Distance(d.position, d.pressPosition) < s.dragThreshold) return;
        d.dragging = true;
        d.eligibleForClick = false;
        GameObject* pressed = d.pointerPress.Get();
        if (pressed && pressed != dragged) {
            // The press became someone else's drag: let the pressed control go now.
            Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(d); });
            d.pointerPress.Reset();
        }
        Execute<IBeginDragHandler>(dragged, [&](auto& h) { h.OnBeginDrag(d); });
        // The first drag event follows the begin in the same frame. Its delta covers this frame
        // only, so earlier travel towards the threshold is not in it.
        Execute<IDragHandler>(dragged, [&](auto& h) { h.OnDrag(d); });
        return;
    }
    if (d.delta != Vec2{}) Execute<IDragHandler>(dragged, [&](auto& h) { h.OnDrag(d); });
}

void Release(State& s, GameObject* hit) {
    auto& d = s.data;
    GameObject* pressed = d.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(d); });
    // A press the window lost (the player never let go over anything) is let go, never acted on.
    const bool lifted = !Input::PointerCancelled();
    if (lifted && pressed && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == pressed) {
        Execute<IPointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        if (lifted) ExecuteHierarchy<IDropHandler>(hit, [&](auto& h) { h.OnDrop(d); });
        Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(d); });
    }
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    d.dragging = false;
    d.eligibleForClick = false;
}

void Process(State& s) {
    // Keep the window mapping current for the events the host pumps before the next frame.
    const Vec2 window = Screen::WindowSize();
    const Vec2 screen = Screen::Size();
    if (window.x > 0 && window.y > 0 && screen.x > 0 && screen.y > 0) Input::SetWindowLayout(window, screen);

    // Game code reads UI world positions during the frame: they must match this frame's screen.
    Canvas::Roots(s.canvases);
    for (Canvas* canvas : s.canvases) canvas->UpdateLayout();

    auto& d = s.data;
    const bool down = Input::PointerDown();
    const bool up = Input::PointerUp();
    const bool held = Input::PointerHeld();
    d.position = Input::PointerPosition();
    d.delta = Input::PointerDelta();
    d.source = Input::PointerSourceNow();
    d.scrollDelta = Input::ScrollDelta();
    Camera* camera = Camera::Main();
    d.worldPosition = camera ? camera->ScreenToWorld({d.position.x, d.position.y, 0}) : Vec3{};
    d.worldPosition.z = 0;

    // The layer above decides at the press, for the whole press: a drag that leaves a panel stays the
    // panel's.
    if (down) s.captured = s.capture && s.capture();
    const bool captured = s.captured || (!held && !up && !down && s.capture && s.capture());
    const bool tracking = !captured && (Input::PointerPresent() || down || up);
    GameObject* hit = tracking ? EventSystem::Raycast(d.position) : nullptr;
    d.pointerCurrentRaycast = hit;

    if (down && !captured) {
        const Vec2 pressAt = Input::PointerPressPosition();
        GameObject* pressHit = pressAt == d.position ? hit : EventSystem::Raycast(pressAt);
        UpdateHover(s, pressHit);
        Press(s, pressHit);
    }
    if (tracking) UpdateHover(s, hit);
    if (held || up) Drag(s);
    if (up) Release(s, hit);
    if (d.scrollDelta != 0 && hit) ExecuteHierarchy<IScrollHandler>(hit, [&](auto& h) { h.OnScroll(d); });
    if (!Input::PointerPresent() || captured) UpdateHover(s, nullptr);
    if (up) s.captured = false;
}

}  // namespace

void EventSystem::Install(Engine& engine) {
    Input::Install(engine);
    // A repeated call for the same engine adds no second hook, which would process each press
    // twice.
    if (auto s = g_state.lock(); s && s->engine == &engine) return;
    auto state = std::make_shared<State>();
    state->engine = &engine;
    g_state = state;
    engine.AddHook(FramePhase::Input, [state] { Process(*state); });
}

bool EventSystem::IsInstalled() {
    return !g_state.expired();
}

float EventSystem::DragThreshold() {
    auto s = g_state.lock();
    return s ? s->dragThreshold : 10.0f;
}

void EventSystem::SetPointerCapture(std::function<bool()> captured) {
    if (auto s = g_state.lock()) s->capture = std::move(captured);
}

void EventSystem::SetDragThreshold(float pixels) {
    // Ignored when not installed. At zero, a drag begins without any movement, which rules out a
    // click wherever a drag handler is found.
    if (auto s = g_state.lock()) s->dragThreshold = std::max(0.0f, pixels);
}

GameObject* EventSystem::Raycast(Vec2 screenPoint) {
    if (GameObject* ui = RaycastUi(screenPoint)) return ui;
    TouchArea* area = RaycastWorld(screenPoint);
    return area ? &area->GetGameObject() : nullptr;
}

GameObject* EventSystem::RaycastUi(Vec2 screenPoint) {
    static RaycastBuffers shared;
    RaycastBuffers nested;
    RaycastBuffers& buffers = shared.busy ? nested : shared;
    buffers.busy = true;
    // Frees the buffers on every way out, including the early return; a busy flag left set would
    // make later raycasts allocate.
    struct Release {
        RaycastBuffers& b;
        ~Release() { b.busy = false; }
    } release{buffers};
    auto& canvases = buffers.canvases;
    auto& items = buffers.items;
    Canvas::Roots(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        items.clear();
        (*it)->UpdateLayout();
        (*it)->Collect(items);
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            // The virtual HitTest comes last, after the cheaper checks. A graphic that fails any
            // of them lets the search go on to what lies beneath.
            if (item->blocksRaycasts && item->graphic->RaycastTarget() &&
                (!item->clipped || item->clip.Contains(screenPoint)) && item->graphic->HitTest(screenPoint)) {
                return &item->graphic->GetGameObject();
            }
        }
    }
    return nullptr;
}

TouchArea* EventSystem::RaycastWorld(Vec2 screenPoint) {
    Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    const Vec2 world = camera->ScreenToWorld({screenPoint.x, screenPoint.y, 0}).xy();
    TouchArea* best = nullptr;
    for (TouchArea* area : TouchArea::All()) {
        // With equal orders, the area that comes later in TouchArea::All() wins, because of the
        // >=.
        if (area->ContainsWorldPoint(world) && (!best || area->Order() >= best->Order())) best = area;
    }
    return best;
}

bool EventSystem::IsPointerOverUi() {
    // Makes its own UI raycast, since the stored hit could also be a touch area's object.
    return Input::PointerPresent() && RaycastUi(Input::PointerPosition()) != nullptr;
}

const PointerEventData& EventSystem::Pointer() {
    static const PointerEventData kNone;
    auto s = g_state.lock();
    return s ? s->data : kNone;
}

}  // namespace bf
