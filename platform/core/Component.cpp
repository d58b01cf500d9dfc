// The component half of the lifecycle: the flags that make every callback run exactly when its turn comes,
// however the calls that switch objects on and off, add and destroy things nest.
#include "platform/core/Component.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bf {

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_gameObject || !m_created || m_destroyed) return;
    if (enabled) {
        if (!m_enabledCalled && m_gameObject->ActiveInHierarchy()) {
            m_enabledCalled = true;
            Call(&Component::OnEnable, "OnEnable");
        }
    } else if (m_enabledCalled) {
        m_enabledCalled = false;
        Call(&Component::OnDisable, "OnDisable");
    }
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = OwningEngine();
    // An inactive owner could never be resumed; the frame is dropped with `routine`.
    if (!engine || m_destroyed || !m_gameObject->ActiveInHierarchy()) return {};
    return engine->StartRoutineFor(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* engine = OwningEngine(); engine && handle) engine->StopRoutineFor(*this, handle);
}

void Component::StopAllRoutines() {
    if (Engine* engine = OwningEngine()) engine->StopAllRoutinesFor(*this);
}

Engine* Component::OwningEngine() const {
    return m_gameObject ? m_gameObject->OwningEngine() : nullptr;
}

void Component::Activate() {
    if (m_destroyed || !m_gameObject->ActiveInHierarchy()) return;
    if (!m_created) {
        m_created = true;
        Call(&Component::OnCreate, "OnCreate");
    }
    // OnCreate may have switched the component or its object off again.
    if (m_enabled && !m_enabledCalled && !m_destroyed && m_gameObject->ActiveInHierarchy()) {
        m_enabledCalled = true;
        Call(&Component::OnEnable, "OnEnable");
    }
}

void Component::Deactivate() {
    if (m_hasRoutines) StopAllRoutines();
    if (m_enabledCalled) {
        m_enabledCalled = false;
        Call(&Component::OnDisable, "OnDisable");
    }
}

void Component::Teardown() {
    if (m_destroyed) return;
    m_destroyed = true;
    if (m_enabledCalled) {
        m_enabledCalled = false;
        Call(&Component::OnDisable, "OnDisable");
    }
    if (m_created) Call(&Component::OnDestroy, "OnDestroy");
    if (m_hasRoutines) StopAllRoutines();
}

void Component::Call(void (Component::*callback)(), const char* what) {
    ++s_dispatchDepth;
    try {
        (this->*callback)();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + m_gameObject->Name() + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + m_gameObject->Name() + " failed");
    }
    --s_dispatchDepth;
}

}  // namespace bf
