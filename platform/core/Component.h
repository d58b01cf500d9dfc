// Component: a piece of behaviour attached to a game object. Lifecycle, in order:
//   OnCreate  — when added to an object that is active in the hierarchy, or when the object first becomes so
//   OnEnable  — right after OnCreate, and whenever the component or its object is switched back on
//   OnStart   — once, before the component's first OnUpdate (in the next update phase)
//   OnUpdate / OnLateUpdate — every frame while enabled and active in the hierarchy, in creation order
//   OnDisable — when switched off, and before OnDestroy
//   OnDestroy — at the end of the frame in which it (or its object) was destroyed; children first
// Routines started by a component stop when its object is deactivated or the component is destroyed.
// Required references are declared in DeclareWiring and checked once, before OnStart (see Wiring.h).
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Wiring.h"

namespace bf {

class Engine;
class GameObject;
class Transform;

class Component : public Object {
  public:
    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The class name without namespaces ("Game"), for messages.
    std::string ComponentTypeName() const;
    // The declared references that are not wired, in declaration order.
    std::vector<std::string> MissingWiring() const;

  protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The references this component cannot work without: wiring.Require("m_gun", m_gun).
    virtual void DeclareWiring(Wiring& /*wiring*/) const {}
    // Checks the declared references once; the engine does so before OnStart. Call it first thing in OnCreate
    // when OnCreate already uses them. Throws WiringError naming the component and the missing fields.
    void RequireWiring();

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    Engine* OwningEngine() const;
    // The object became active in the hierarchy (or the component was added to an active one).
    void Activate();
    // The object left the active part of the hierarchy.
    void Deactivate();
    // Destruction: OnDisable if needed, OnDestroy if it was created; its routines end.
    void Teardown();
    // Runs one lifecycle callback; an exception escaping it is logged, never thrown into the frame.
    void Call(void (Component::*callback)(), const char* what);

    // Lifecycle and routine dispatch currently on the stack (a scene load waits for it to unwind).
    static inline int s_dispatchDepth = 0;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_created = false;        // OnCreate has run
    bool m_started = false;        // OnStart has run
    bool m_enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool m_destroyed = false;      // teardown has begun (OnDestroy runs, or has run)
    bool m_hasRoutines = false;    // a routine may still be scheduled for it
    bool m_wiringChecked = false;  // RequireWiring has run
    bool m_wiringFailed = false;   // ... and found references missing: the component never starts
};

}  // namespace bf
