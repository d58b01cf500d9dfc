#include "platform/core/Template.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bf {

GameObject& Instantiate(const Template& tmpl, Transform* parent) {
    Scene& scene = parent ? parent->GetGameObject().GetScene() : Engine::Current().ActiveScene();
    GameObject& object = scene.CreateObject(tmpl.name, parent);
    // Built while counted inactive, so no component sees its lifecycle before the object is complete; a build
    // that switches the object off itself keeps it off.
    object.m_building = true;
    if (tmpl.build) {
        try {
            tmpl.build(object);
        } catch (const std::exception& e) {
            Log::Error("Building " + tmpl.name + " failed: " + e.what());
        } catch (...) {
            Log::Error("Building " + tmpl.name + " failed");
        }
    }
    object.m_building = false;
    if (object.ActiveInHierarchy()) object.PropagateActivate();
    return object;
}

void Destroy(GameObject& object) {
    Engine::Current().Destroy(object);
}

void Destroy(Component& component) {
    Engine::Current().Destroy(component);
}

}  // namespace bf
