// Component: a piece of behaviour attached to a game object. Lifecycle, in order:
//   OnCreate  — when added to an object that is active in the hierarchy, or when the object first becomes so
//   OnEnable  — right after OnCreate, and whenever the component or its object is switched back on
//   OnStart   — once, before the component's first OnUpdate (in the next update phase)
//   OnUpdate / OnLateUpdate — every frame while enabled and active in the hierarchy, in creation order
//   OnDisable — when switched off, and before OnDestroy
//   OnDestroy — at the end of the frame in which it (or its object) was destroyed; children first
// Routines started by a component stop when its object is deactivated or the component is destroyed.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bf {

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

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_created = false;    // OnCreate has run
    bool m_started = false;    // OnStart has run
    bool m_enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool m_destroyed = false;  // OnDestroy has run
};

}  // namespace bf
