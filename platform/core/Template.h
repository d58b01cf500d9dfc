// Templates: named recipes for objects that are made many times (pooled beats, effects, list cells). A
// template's build function fills a fresh object — components, children, sprites — and the object is named
// like the template.
#pragma once

#include <functional>
#include <string>

namespace bf {

class GameObject;
class Transform;
class Component;

struct Template {
    std::string name;
    std::function<void(GameObject&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

// A fresh object built from the template, child of parent (or a root of the active scene when parent is
// null). The object is built while inactive, then switched on, so its components see their lifecycle once,
// complete.
GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
// Deferred to the end of the frame; destroying twice is harmless.
void Destroy(GameObject& object);
void Destroy(Component& component);

}  // namespace bf
