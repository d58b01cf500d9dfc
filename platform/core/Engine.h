// Engine: the loaded scenes and the frame. One engine is current at a time (the game's, or a test's);
// services that need "the loaded scenes" (singletons, Instantiate) reach it through Engine::Current().
// Engine-wide services (the clock, the tweens, advertising, ...) keep their state in the engine too, through
// State<T>(): two engines in one process share none of it, and a new engine starts from nothing.
//
// Frame order of Step(): time → Input hooks → OnStart/OnUpdate → routines → Tween hooks → OnLateUpdate →
// end-of-frame routines → deferred destruction → pending scene load → Render hooks → Audio hooks.
// Components added during a phase take part from the next frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"

namespace bf {

enum class FramePhase { Input, Tweens, Render, Audio };

// The base of a service's per-engine state.
class EngineState {
  public:
    virtual ~EngineState() = default;
};

class Engine {
  public:
    Engine();   // becomes Current(); resets Time; creates an empty active scene named "Main"
    ~Engine();  // unloads every scene; Current() is empty afterwards
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Scene& ActiveScene() { return *m_active; }
    // Holds objects marked DontDestroyOnLoad.
    Scene& PersistentScene() { return *m_persistent; }

    // Scenes by name: LoadScene takes effect at the end of the current frame (or at once when called outside
    // a frame and outside any callback): every object of the active scene is destroyed, then a new scene is
    // built by its builder. An unknown name is logged and changes nothing.
    void RegisterScene(std::string name, std::function<void(Scene&)> build);
    void LoadScene(const std::string& name);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (auto* t = m_active->FindObjectOfType<T>(includeInactive)) return t;
        return m_persistent->FindObjectOfType<T>(includeInactive);
    }

    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Subsystems (input, tweens, render, audio) hook into their phase; hooks run in the order added.
    void AddHook(FramePhase phase, std::function<void()> hook);
    // One whole frame that lasted unscaledDt real seconds. Throws WiringError at its end when a component
    // found its required references missing (in this frame, or since the last one while a scene was built).
    void Step(float unscaledDt);
    bool InFrame() const { return m_inFrame; }
    // Distinct for every engine ever made, so state cached per engine can tell a new engine from an old one.
    std::uint64_t Serial() const;

    // This engine's T (derived from EngineState), made on first use. States go when the engine goes, after
    // its scenes, newest first. Main thread only.
    template <class T>
    T& State() {
        static const std::size_t slot = NewStateSlot();
        if (slot >= m_states.size()) m_states.resize(slot + 1);
        std::unique_ptr<EngineState>& state = m_states[slot];
        if (!state) {
            state = std::make_unique<T>();
            m_stateOrder.push_back(slot);
        }
        return static_cast<T&>(*state);
    }
    // The current engine's T, or nullptr when no engine runs.
    template <class T>
    static T* CurrentState() {
        return HasCurrent() ? &Current().State<T>() : nullptr;
    }

  private:
    // Routine scheduling lives in the engine so that routines outlive nothing: see Component::StartRoutine.
    friend class Component;
    friend class GameObject;
    void RegisterComponent(Component& component);
    RoutineHandle StartRoutineFor(Component& owner, Routine routine);
    void StopRoutineFor(Component& owner, RoutineHandle handle);
    void StopAllRoutinesFor(Component& owner);
    void ReportWiringFault(std::string message);
    void DoLoadScene(std::string name);
    void FlushDestroyed();
    void DestroyStates();
    static std::size_t NewStateSlot();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    bool m_inFrame = false;
    std::vector<std::unique_ptr<EngineState>> m_states;  // by the type's slot
    std::vector<std::size_t> m_stateOrder;               // slots in the order their states were made
};

}  // namespace bf
