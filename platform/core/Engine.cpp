// The engine: its scenes, the frame, deferred destruction and the routine scheduler.
//
// Routines are kept in one list. A resumption pass (the routine phase or the end-of-frame phase) walks the
// entries that existed when it began and were not suspended during it, so a routine started or re-suspended
// inside a pass never runs twice in that pass. Frames are destroyed only when no routine is running inside
// them; the list is compacted only when no walk over it is in progress.
#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"

namespace bf {
namespace {

Engine* s_current = nullptr;
std::uint64_t s_serial = 0;

// Timers compare sums of frame times with sums of waits; a hair of slack keeps rounding from costing a frame.
constexpr double kTimeSlack = 1e-9;

enum class Pass { Routines, EndOfFrame };

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

template <class F>
void RunGuarded(F&& fn, const std::string& what) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(what + " failed: " + e.what());
    } catch (...) {
        Log::Error(what + " failed");
    }
}

}  // namespace

struct Engine::Impl {
    using Handle = std::coroutine_handle<Routine::promise_type>;
    struct Entry {
        std::uint64_t id;
        ObjectId owner;
        Handle handle;
        std::uint64_t stamp;   // pass serial at start or at the last suspension
        std::int64_t frame;    // frame count at the last suspension
        bool started = false;  // has run up to its first wait
        bool dead = false;
    };

    Engine* previous = nullptr;
    std::uint64_t serial = 0;

    std::unordered_map<std::string, std::function<void(Scene&)>> scenes;
    std::optional<std::string> pendingLoad;
    bool loading = false;

    // Shared, so a hook that adds hooks cannot move the one running.
    std::array<std::vector<std::shared_ptr<const std::function<void()>>>, 4> hooks;

    std::vector<ObjectId> updateList;  // every component, in creation order
    std::size_t frameComponents = 0;   // those that take part in this frame
    bool updateListDirty = false;

    std::vector<ObjectId> pendingDestroy;
    bool flushing = false;

    std::vector<std::string> wiringFaults;  // thrown together at the end of the frame

    std::vector<Entry> routines;
    std::uint64_t nextRoutineId = 0;
    std::uint64_t passSerial = 0;
    std::uint64_t running = 0;  // id of the routine whose code is on the stack
    int busy = 0;               // walks over `routines` in progress
    bool inPass = false;

    // ---- Routines

    void Kill(std::size_t i) {
        routines[i].dead = true;
        if (Handle h = std::exchange(routines[i].handle, {})) {
            ++busy;
            h.destroy();  // locals unwind here; their destructors may call back into the scheduler
            --busy;
        }
    }

    void Stop(std::size_t i) {
        if (routines[i].dead) return;
        if (routines[i].id == running) {
            routines[i].dead = true;  // destroyed once it suspends
        } else {
            Kill(i);
        }
    }

    void CompactIfIdle() {
        if (busy == 0 && !inPass) std::erase_if(routines, [](const Entry& e) { return e.dead; });
    }

    void Resume(std::size_t i) {
        const Handle h = routines[i].handle;
        const std::uint64_t outer = running;
        running = routines[i].id;
        ++busy;
        ++Component::s_dispatchDepth;
        h.resume();
        --Component::s_dispatchDepth;
        --busy;
        running = outer;
        auto& promise = h.promise();
        if (promise.error) {
            Log::Error("Routine failed: " + Describe(promise.error));
            Kill(i);
        } else if (promise.wait.kind == detail::WaitKind::Done || routines[i].dead) {
            Kill(i);
        } else {
            routines[i].started = true;
            routines[i].stamp = passSerial;
            routines[i].frame = Time::FrameCount();
        }
    }

    bool Ready(std::size_t i, Pass pass) {
        if (!routines[i].started) return true;
        auto& wait = routines[i].handle.promise().wait;
        const bool later = Time::FrameCount() > routines[i].frame;
        switch (wait.kind) {
            case detail::WaitKind::NextFrame:
                return pass == Pass::Routines && later;
            case detail::WaitKind::Seconds:
                return pass == Pass::Routines && later && Time::TimeSinceStart() + kTimeSlack >= wait.until;
            case detail::WaitKind::Realtime:
                return pass == Pass::Routines && later && Time::Realtime() + kTimeSlack >= wait.until;
            case detail::WaitKind::EndOfFrame:
                return pass == Pass::EndOfFrame;
            case detail::WaitKind::Until: {
                if (pass != Pass::Routines) return false;
                if (!wait.predicate) return true;
                // Counted as running, so a predicate that stops its own routine does not free itself.
                const std::uint64_t outer = running;
                running = routines[i].id;
                bool done = false;
                try {
                    done = wait.predicate();
                } catch (const std::exception& e) {
                    Log::Error(std::string("Routine failed: ") + e.what());
                    routines[i].dead = true;
                } catch (...) {
                    Log::Error("Routine failed: unknown exception");
                    routines[i].dead = true;
                }
                running = outer;
                if (routines[i].dead) {
                    Kill(i);
                    return false;
                }
                return done;
            }
            default:
                return true;
        }
    }

    void RunPass(Pass pass) {
        ++passSerial;
        inPass = true;
        ++busy;
        const std::size_t count = routines.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (routines[i].dead || routines[i].stamp >= passSerial) continue;
            if (!Object::Resolve(routines[i].owner)) {
                Kill(i);  // the owner went without stopping it
                continue;
            }
            if (Ready(i, pass) && !routines[i].dead) Resume(i);
        }
        --busy;
        inPass = false;
        CompactIfIdle();
    }

    // ---- Components

    // Enabled and active (m_enabledCalled says both), and neither it nor an ancestor is on its way out.
    static bool Updatable(const Component& c) {
        if (!c.m_enabledCalled || c.m_destroyed || c.IsPendingDestroy()) return false;
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            if (t->GetGameObject().IsPendingDestroy()) return false;
        }
        return true;
    }

    void UpdatePhase() {
        if (updateListDirty) {
            std::erase_if(updateList, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
            updateListDirty = false;
        }
        frameComponents = updateList.size();
        for (std::size_t i = 0; i < frameComponents; ++i) {
            auto* c = static_cast<Component*>(Object::Resolve(updateList[i]));
            if (!c) {
                updateListDirty = true;
                continue;
            }
            if (!Updatable(*c)) continue;
            if (!c->m_started) {
                if (!c->m_wiringChecked) c->Call(&Component::RequireWiring, "Wiring");
                if (c->m_wiringFailed) continue;
                c->m_started = true;
                c->Call(&Component::OnStart, "OnStart");
                if (!Updatable(*c)) continue;
            }
            c->Call(&Component::OnUpdate, "OnUpdate");
        }
    }

    void LateUpdatePhase() {
        for (std::size_t i = 0; i < frameComponents; ++i) {
            auto* c = static_cast<Component*>(Object::Resolve(updateList[i]));
            if (c && c->m_started && Updatable(*c)) c->Call(&Component::OnLateUpdate, "OnLateUpdate");
        }
    }

    void RunHooks(FramePhase phase) {
        auto& list = hooks[static_cast<std::size_t>(phase)];
        const std::size_t count = list.size();  // hooks added now run from the next frame
        for (std::size_t i = 0; i < count; ++i) {
            const auto hook = list[i];
            RunGuarded(*hook, "Frame hook");
        }
    }
};

// ---- Engine and scenes

Engine::Engine() : m_impl(std::make_unique<Impl>()) {
    m_impl->previous = s_current;
    m_impl->serial = ++s_serial;
    s_current = this;
    m_active = std::make_unique<Scene>("Main");
    m_active->m_engine = this;
    m_persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    m_persistent->m_engine = this;
}

Engine::~Engine() {
    // Teardown callbacks may still reach the engine and its scenes, so both stay in place until both are
    // empty.
    for (int round = 0; round < 16 && (!m_active->m_objects.empty() || !m_persistent->m_objects.empty());
         ++round) {
        m_active->Clear();
        m_persistent->Clear();
    }
    for (std::size_t i = 0; i < m_impl->routines.size(); ++i) m_impl->Kill(i);
    m_active.reset();
    m_persistent.reset();
    DestroyStates();
    if (s_current == this) s_current = m_impl->previous;
}

void Engine::DestroyStates() {
    // A state's teardown may reach a service again and make its state anew; that one goes too.
    for (int round = 0; round < 16 && !m_stateOrder.empty(); ++round) {
        const std::vector<std::size_t> order = std::exchange(m_stateOrder, {});
        for (auto slot = order.rbegin(); slot != order.rend(); ++slot) {
            std::unique_ptr<EngineState> state = std::move(m_states[*slot]);
            state.reset();
        }
    }
}

std::size_t Engine::NewStateSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine& Engine::Current() {
    if (!s_current) throw std::logic_error("no engine is running");
    return *s_current;
}

bool Engine::HasCurrent() {
    return s_current != nullptr;
}

std::uint64_t Engine::Serial() const {
    return m_impl->serial;
}

void Engine::RegisterScene(std::string name, std::function<void(Scene&)> build) {
    m_impl->scenes[std::move(name)] = std::move(build);
}

void Engine::LoadScene(const std::string& name) {
    if (!m_impl->scenes.contains(name)) {
        Log::Error("Unknown scene: " + name);
        return;
    }
    // Never pull the scene away under a walk that is still going over it.
    if (m_inFrame || m_impl->loading || Component::s_dispatchDepth > 0) {
        m_impl->pendingLoad = name;
        return;
    }
    DoLoadScene(name);
}

void Engine::DoLoadScene(std::string name) {
    m_impl->loading = true;
    for (;;) {
        m_active->Clear();
        const auto build = m_impl->scenes[name];
        auto scene = std::make_unique<Scene>(name);
        scene->m_engine = this;
        m_active = std::move(scene);
        if (build) RunGuarded([&] { build(*m_active); }, "Building scene " + name);
        if (!m_impl->pendingLoad) break;
        name = std::move(*m_impl->pendingLoad);
        m_impl->pendingLoad.reset();
    }
    m_impl->loading = false;
}

// ---- Destruction

void Engine::Destroy(GameObject& object) {
    if (object.m_pendingDestroy || object.m_removed) return;
    object.m_pendingDestroy = true;
    m_impl->pendingDestroy.push_back(object.Id());
}

void Engine::Destroy(Component& component) {
    if (component.m_pendingDestroy || component.m_destroyed) return;
    component.m_pendingDestroy = true;
    m_impl->pendingDestroy.push_back(component.Id());
}

void Engine::FlushDestroyed() {
    auto& impl = *m_impl;
    if (impl.flushing) return;
    impl.flushing = true;
    std::vector<std::unique_ptr<Component>> removed;
    std::vector<Scene*> touched;
    // OnDestroy may destroy more; those join the same flush.
    while (!impl.pendingDestroy.empty()) {
        const std::vector<ObjectId> batch = std::exchange(impl.pendingDestroy, {});
        for (ObjectId id : batch) {
            Object* o = Object::Resolve(id);
            if (!o) continue;
            if (auto* object = dynamic_cast<GameObject*>(o)) {
                if (object->m_removed) continue;
                Scene* scene = object->m_scene;
                Scene::TearDown(*object);
                // Teardown callbacks may have moved the tree; sweep where it ended up as well.
                for (Scene* s : {scene, object->m_scene}) {
                    if (std::find(touched.begin(), touched.end(), s) == touched.end()) touched.push_back(s);
                }
            } else if (auto* component = dynamic_cast<Component*>(o)) {
                GameObject& owner = component->GetGameObject();
                if (owner.m_removed) continue;
                component->Teardown();
                auto& list = owner.m_components;
                auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& c) {
                    return c.get() == component;
                });
                if (it != list.end()) {
                    removed.push_back(std::move(*it));
                    list.erase(it);
                }
            }
        }
    }
    for (auto& c : removed) static_cast<Object&>(*c).ReleaseId();
    removed.clear();
    for (Scene* s : touched) s->Sweep();
    impl.flushing = false;
}

// ---- Frame

void Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    m_impl->hooks[static_cast<std::size_t>(phase)].push_back(
        std::make_shared<const std::function<void()>>(std::move(hook)));
}

void Engine::Step(float unscaledDt) {
    if (m_inFrame) {
        Log::Error("Engine::Step called inside a frame");
        return;
    }
    auto& impl = *m_impl;
    m_inFrame = true;
    Time::Advance(unscaledDt);
    impl.RunHooks(FramePhase::Input);
    impl.UpdatePhase();
    impl.RunPass(Pass::Routines);
    impl.RunHooks(FramePhase::Tweens);
    impl.LateUpdatePhase();
    impl.RunPass(Pass::EndOfFrame);
    FlushDestroyed();
    if (impl.pendingLoad) {
        std::string name = std::move(*impl.pendingLoad);
        impl.pendingLoad.reset();
        DoLoadScene(std::move(name));
    }
    impl.RunHooks(FramePhase::Render);
    impl.RunHooks(FramePhase::Audio);
    m_inFrame = false;
    if (!impl.wiringFaults.empty()) {
        std::string message;
        for (const std::string& fault : impl.wiringFaults) message += (message.empty() ? "" : "\n") + fault;
        impl.wiringFaults.clear();
        throw WiringError(message);
    }
}

// ---- Component services

void Engine::ReportWiringFault(std::string message) {
    m_impl->wiringFaults.push_back(std::move(message));
}

void Engine::RegisterComponent(Component& component) {
    m_impl->updateList.push_back(component.Id());
}

RoutineHandle Engine::StartRoutineFor(Component& owner, Routine routine) {
    auto& impl = *m_impl;
    const Impl::Handle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = ++impl.nextRoutineId;
    impl.routines.push_back({id, owner.Id(), h, impl.passSerial, Time::FrameCount()});
    owner.m_hasRoutines = true;
    // Started from inside a resumption: it waits for the next pass instead of running re-entrantly.
    if (impl.running == 0 && !impl.inPass) {
        impl.Resume(impl.routines.size() - 1);
        impl.CompactIfIdle();
    }
    return {id};
}

void Engine::StopRoutineFor(Component& owner, RoutineHandle handle) {
    auto& impl = *m_impl;
    ++impl.busy;
    for (std::size_t i = 0; i < impl.routines.size(); ++i) {
        if (impl.routines[i].id == handle.id) {
            if (impl.routines[i].owner == owner.Id()) impl.Stop(i);
            break;
        }
    }
    --impl.busy;
    impl.CompactIfIdle();
}

void Engine::StopAllRoutinesFor(Component& owner) {
    auto& impl = *m_impl;
    owner.m_hasRoutines = false;
    ++impl.busy;
    for (std::size_t i = 0; i < impl.routines.size(); ++i) {
        if (impl.routines[i].owner == owner.Id()) impl.Stop(i);
    }
    --impl.busy;
    impl.CompactIfIdle();
}

}  // namespace bf
