/*
 * Queues input events and replays them into control states that hold still for a frame. The static
 * Input calls find the State through a weak pointer, while the hook that Install adds to the
 * engine keeps it alive. In each Input phase BeginFrame clears the one-frame flags, then applies
 * queued events in order until one would flip a control a second time. The queries read what that
 * step left, so an event queued mid-frame shows in them only after the next Input phase.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/WindowEventTranslator.h"

namespace bf {

namespace {

// A runaway producer (a bot queueing every frame without stepping) must not grow memory without bound.
constexpr std::size_t kMaxQueued = 4096;

// First in, first out; grows by doubling and never shrinks, so a steady stream of events stops allocating
// once the ring is as large as the busiest frame needed.
class EventQueue {
  public:
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    const InputEvent& front() const { return m_ring[m_head]; }
    // Needs a non-empty queue: a ring that has never grown has size 0, and the modulo would divide
    // by it. BeginFrame checks empty() first.
    void pop_front() {
        m_head = (m_head + 1) % m_ring.size();
        --m_size;
    }
    void push_back(const InputEvent& event) {
        // Growing first also gives the ring its initial 16 slots, so the modulo below never sees a
        // size of zero.
        if (m_size == m_ring.size()) Grow();
        m_ring[(m_head + m_size) % m_ring.size()] = event;
        ++m_size;
    }

  private:
    void Grow() {
        std::vector<InputEvent> ring(std::max<std::size_t>(16, m_ring.size() * 2));
        // Unrolls the ring so the oldest event lands at index 0: with 16 slots full and the head
        // at 14, slots 14 and 15 go to 0 and 1, and old slot 0 goes to 2.
        for (std::size_t i = 0; i < m_size; ++i) ring[i] = m_ring[(m_head + i) % m_ring.size()];
        m_ring = std::move(ring);
        m_head = 0;
    }
    std::vector<InputEvent> m_ring;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

// held lasts from press to release; the other flags live until the next BeginFrame clears them.
struct Control {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changed = false;  // flipped this frame: a second flip waits for the next frame
};

struct State {
    Engine* engine = nullptr;
    EventQueue queue;
    WindowEventTranslator translator;
    bool overflowReported = false;

    Control pointer;
    bool pointerCancelled = false;
    PointerSource owner = PointerSource::Mouse;
    // Compared only when the owner is a touch; the other sources are matched by source alone.
    std::int64_t ownerFinger = 0;
    PointerSource lastSource = PointerSource::Touch;
    bool mouseInside = false;
    Vec2 position, frameStart, pressPosition;

    std::array<Control, kKeyCount> keys{};
    std::array<Control, kMouseButtonCount> buttons{};  // Left unused: the pointer stands for it
    float scroll = 0;

    // The clearing has to come before the queue is applied, as it is what lets a waiting event
    // through. For a tap queued in one go, the first frame applies the press and stops at the
    // release, which stays at the front; the second frame clears changed and applies it.
    void BeginFrame() {
        auto clear = [](Control& c) { c.down = c.up = c.changed = false; };
        clear(pointer);
        pointerCancelled = false;
        for (auto& k : keys) clear(k);
        for (auto& b : buttons) clear(b);
        // Taken before this frame's events move the pointer, so PointerDelta covers all of their
        // movement.
        frameStart = position;
        scroll = 0;
        while (!queue.empty() && Apply(queue.front())) queue.pop_front();
    }

    bool Owns(const InputEvent& e) const {
        return e.source == owner && (e.source != PointerSource::Touch || e.finger == ownerFinger);
    }

    // False when the event must wait for the next frame.
    static bool Press(Control& c) {
        if (c.held) return true;  // already down: nothing to do
        if (c.changed) return false;
        c.held = c.down = c.changed = true;
        return true;
    }
    static bool Release(Control& c) {
        if (!c.held) return true;
        if (c.changed) return false;
        c.held = false;
        c.up = c.changed = true;
        return true;
    }

    // True means the event is used up, even if it had no effect; false keeps it at the front, and
    // everything behind it waits too.
    bool Apply(const InputEvent& e) {
        using T = InputEvent::Type;
        switch (e.type) {
            case T::PointerDown:
                if (pointer.held) return true;  // a second pointer: ignored
                // Pressing comes before owner and position are written, so an event that must wait
                // leaves both as they were.
                if (!Press(pointer)) return false;
                owner = e.source;
                ownerFinger = e.finger;
                Touch(e);
                pressPosition = position;
                return true;
            case T::PointerUp:
                // Lifting a second finger is used up here without ending the press that the first
                // one holds.
                if (!pointer.held || !Owns(e)) return true;
                if (!Release(pointer)) return false;
                Touch(e);
                return true;
            case T::PointerMove:
                // With nothing held, any source may move the pointer; during a press only its
                // owner can.
                if (pointer.held && !Owns(e)) return true;
                Touch(e);
                return true;
            case T::PointerLeave:
                mouseInside = false;
                return true;
            case T::KeyDown:
                return e.key == Key::Unknown || Press(keys[static_cast<std::size_t>(e.key)]);
            case T::KeyUp:
                return e.key == Key::Unknown || Release(keys[static_cast<std::size_t>(e.key)]);
            case T::MouseButtonDown:
                return e.button == MouseButton::Left || Press(buttons[static_cast<std::size_t>(e.button)]);
            case T::MouseButtonUp:
                return e.button == MouseButton::Left || Release(buttons[static_cast<std::size_t>(e.button)]);
            case T::Scroll:
                // Adds up, so several wheel events in one frame count together and none has to
                // wait.
                scroll += e.scroll;
                return true;
            case T::ReleaseAll:
                return ReleaseAll();
        }
        return true;
    }

    // A release without a position still updates the source, and leaves the pointer where it was.
    void Touch(const InputEvent& e) {
        if (e.hasPosition) position = e.position;
        lastSource = e.source;
        if (e.source == PointerSource::Mouse) mouseInside = true;
    }

    // Releases everything or nothing. The checks run over all controls first, so if even one was
    // pressed this frame, the whole event waits; after them no Release below can refuse, which is
    // why their results are not read.
    bool ReleaseAll() {
        auto blocked = [](const Control& c) { return c.held && c.changed; };
        if (blocked(pointer)) return false;
        for (auto& k : keys)
            if (blocked(k)) return false;
        for (auto& b : buttons)
            if (blocked(b)) return false;
        if (pointer.held) pointerCancelled = true;
        Release(pointer);
        for (auto& k : keys) Release(k);
        for (auto& b : buttons) Release(b);
        return true;
    }
};

// Weak, so that it does not keep the state alive once the engine's hook is gone.
std::weak_ptr<State> g_state;

std::shared_ptr<State> Current() {
    return g_state.lock();
}

// A key outside the table, such as Key::Count, reads as a control that is never pressed.
const Control& KeyControl(const State& s, Key key) {
    static const Control kNone;
    const auto i = static_cast<std::size_t>(key);
    return i < s.keys.size() ? s.keys[i] : kNone;
}

const Control& ButtonControl(const State& s, MouseButton button) {
    static const Control kNone;
    if (button == MouseButton::Left) return s.pointer;
    const auto i = static_cast<std::size_t>(button);
    return i < s.buttons.size() ? s.buttons[i] : kNone;
}

}  // namespace

// Installing on a second engine points every query at the new state; the first engine's hook keeps
// stepping its own, which no query reaches any more.
void Input::Install(Engine& engine) {
    if (auto s = Current(); s && s->engine == &engine) return;
    // The engine's hook owns the state; when the engine goes, so does the state and every query sees none.
    auto state = std::make_shared<State>();
    state->engine = &engine;
    g_state = state;
    engine.AddHook(FramePhase::Input, [state] { state->BeginFrame(); });
}

bool Input::IsInstalled() {
    return !g_state.expired();
}

// When full, the newest event is dropped and the queued ones stay. The error is logged once per
// overflow: the flag resets as soon as an event fits again.
void Input::Queue(const InputEvent& event) {
    auto s = Current();
    if (!s) return;
    if (s->queue.size() >= kMaxQueued) {
        if (!s->overflowReported) Log::Error("Input queue full, events dropped");
        s->overflowReported = true;
        return;
    }
    s->overflowReported = false;
    s->queue.push_back(event);
}

// Without an installed state the layout is lost, so Install has to come first.
void Input::SetWindowLayout(Vec2 eventSpaceSize, Vec2 screenSize) {
    if (auto s = Current()) s->translator.SetLayout(eventSpaceSize, screenSize);
}

// The translator may give no event, and then nothing is queued.
void Input::HandleWindowEvent(const WindowEvent& event) {
    auto s = Current();
    if (!s) return;
    if (auto e = s->translator.Translate(event)) Queue(*e);
}

Vec2 Input::PointerPosition() {
    auto s = Current();
    return s ? s->position : Vec2{};
}

Vec2 Input::PointerDelta() {
    auto s = Current();
    return s ? s->position - s->frameStart : Vec2{};
}

Vec2 Input::PointerPressPosition() {
    auto s = Current();
    return s ? s->pressPosition : Vec2{};
}

bool Input::PointerDown() {
    auto s = Current();
    return s && s->pointer.down;
}

bool Input::PointerHeld() {
    auto s = Current();
    return s && s->pointer.held;
}

bool Input::PointerUp() {
    auto s = Current();
    return s && s->pointer.up;
}

bool Input::PointerCancelled() {
    auto s = Current();
    return s && s->pointerCancelled;
}

// After a finger lifts, lastSource is still Touch, so this is false even if mouseInside was left
// true by an earlier mouse move.
bool Input::PointerPresent() {
    auto s = Current();
    return s && (s->pointer.held || (s->lastSource == PointerSource::Mouse && s->mouseInside));
}

PointerSource Input::PointerSourceNow() {
    auto s = Current();
    return s ? (s->pointer.held ? s->owner : s->lastSource) : PointerSource::Mouse;
}

bool Input::GetKeyDown(Key key) {
    auto s = Current();
    return s && KeyControl(*s, key).down;
}

bool Input::GetKey(Key key) {
    auto s = Current();
    return s && KeyControl(*s, key).held;
}

bool Input::GetKeyUp(Key key) {
    auto s = Current();
    return s && KeyControl(*s, key).up;
}

// Keyboard only: neither the pointer nor the mouse buttons count.
bool Input::AnyKeyDown() {
    auto s = Current();
    if (!s) return false;
    for (auto& k : s->keys) {
        if (k.down) return true;
    }
    return false;
}

bool Input::GetMouseButtonDown(MouseButton button) {
    auto s = Current();
    return s && ButtonControl(*s, button).down;
}

bool Input::GetMouseButton(MouseButton button) {
    auto s = Current();
    return s && ButtonControl(*s, button).held;
}

bool Input::GetMouseButtonUp(MouseButton button) {
    auto s = Current();
    return s && ButtonControl(*s, button).up;
}

float Input::ScrollDelta() {
    auto s = Current();
    return s ? s->scroll : 0.0f;
}

int Input::PendingCount() {
    auto s = Current();
    return s ? static_cast<int>(s->queue.size()) : 0;
}

}  // namespace bf
