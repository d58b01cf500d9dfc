// GameObject: a named node of a scene with a Transform and owned components. activeInHierarchy is false when
// the object or any ancestor is switched off. Created through Scene::CreateObject or Instantiate; destroyed
// through Destroy (deferred to the end of the frame).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace bf {

class Engine;
class Scene;
struct Template;

class GameObject final : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene& GetScene() const { return *m_scene; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    // Runs OnCreate/OnEnable or OnDisable on the affected components of this object and its children.
    void SetActive(bool active);

    // Keep this object alive when the engine loads another scene. A tree survives whole, so the mark moves
    // the object's root (and everything under it) to the persistent scene.
    void MarkDontDestroyOnLoad();

    template <class T, class... A>
    requires std::is_base_of_v<Component, T> T& AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // First component that is a T (the class or derived from it), or nullptr. Components pending destruction
    // are still found until they are removed, as their object still holds them.
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // Depth-first in hierarchy order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : m_transform.Children()) {
            if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into a list the caller keeps, so a lookup made every frame reuses its storage.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->Parent()) {
            if (auto* c = t->GetGameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend GameObject& Instantiate(const Template& tmpl, Transform* parent);
    void Attach(std::unique_ptr<Component> component);
    Engine* OwningEngine() const;
    // Lifecycle walks over this object and its children after its activeInHierarchy changed.
    void PropagateActivate();
    void PropagateDeactivate();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (auto* child : m_transform.Children())
            child->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }

    Scene* m_scene;
    std::string m_name;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_building = false;     // Instantiate is filling it: inactive in the hierarchy until done
    bool m_tearingDown = false;  // its destruction callbacks are running
    bool m_removed = false;      // out of the tree, deleted when the scene sweeps
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

}  // namespace bf
