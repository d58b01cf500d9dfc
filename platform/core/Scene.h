// Scene: owns a tree of game objects. Objects are created through the scene and destroyed through Destroy,
// which is carried out by the engine at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace bf {

class Engine;

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();  // destroys every object still in the scene (OnDisable/OnDestroy, children first)
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }

    // A new, active, empty object; a root when parent is null, else the parent's last child (the parent must
    // belong to this scene).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Root objects in sibling order.
    const std::vector<Transform*>& Roots() const { return m_roots; }
    // First object in hierarchy order with this name (active or not), or nullptr.
    GameObject* Find(std::string_view name) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* root : m_roots) {
            if (auto* t = root->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* root : m_roots) {
            auto part = root->GetGameObject().GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

  private:
    friend class Transform;
    friend class GameObject;
    friend class Engine;
    // Destroys every object (callbacks included); objects created meanwhile are destroyed too.
    void Clear();
    // Deletes the objects that destruction took out of the tree.
    void Sweep();
    // Runs the destruction callbacks of an object tree, children first, and takes it out of the tree.
    static void TearDown(GameObject& object);
    // Hands an object and its descendants to another scene (the caller fixes the roots).
    static void Move(GameObject& object, Scene& to);
    std::vector<Transform*>& SiblingsOf(Transform& t);

    Engine* m_engine = nullptr;  // set for the engine's own scenes
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;  // every object of the scene, in creation order
    std::vector<Transform*> m_roots;
};

}  // namespace bf
