// The component half of the lifecycle: the flags that make every callback run exactly when its turn comes,
// however the calls that switch objects on and off, add and destroy things nest.
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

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

std::string Component::ComponentTypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Without its namespaces: components are named like their classes.
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::vector<std::string> Component::MissingWiring() const {
    Wiring wiring;
    DeclareWiring(wiring);
    return wiring.Missing();
}

void Component::RequireWiring() {
    if (m_wiringChecked) {
        if (m_wiringFailed) throw WiringError(ComponentTypeName() + " started with references missing");
        return;
    }
    m_wiringChecked = true;
    const std::vector<std::string> missing = MissingWiring();
    if (missing.empty()) return;
    m_wiringFailed = true;
    std::string fields;
    for (const std::string& field : missing) fields += (fields.empty() ? "" : ", ") + field;
    const std::string object = m_gameObject ? " on \"" + m_gameObject->Name() + "\"" : "";
    throw WiringError("Wiring: " + ComponentTypeName() + object + " is missing " + fields);
}

void Component::Call(void (Component::*callback)(), const char* what) {
    ++s_dispatchDepth;
    try {
        (this->*callback)();
    } catch (const WiringError& e) {
        // Not a failure of this one call: the scene was built wrong, so the frame ends by throwing it.
        Log::Error(e.what());
        m_wiringFailed = true;
        if (Engine* engine = OwningEngine()) engine->ReportWiringFault(e.what());
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + m_gameObject->Name() + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + m_gameObject->Name() + " failed");
    }
    --s_dispatchDepth;
}

}  // namespace bf
