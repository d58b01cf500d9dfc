// Scene ownership and teardown. Destruction first runs every callback of a tree (children first) and takes
// the tree out of the hierarchy; the objects themselves are deleted afterwards by Sweep, so handles stay
// valid until the whole batch of callbacks is over.
#include "platform/core/Scene.h"

#include <algorithm>

namespace bf {
namespace {

// A callback that keeps creating objects while its scene is destroyed would otherwise never let it finish.
constexpr int kMaxTeardownRounds = 16;

}  // namespace

Scene::Scene(std::string name) : m_name(std::move(name)) {}

Scene::~Scene() {
    Clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    if (parent && &parent->GetGameObject().GetScene() != this) {
        return parent->GetGameObject().GetScene().CreateObject(std::move(name), parent);
    }
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    m_objects.push_back(std::move(owned));
    object.m_transform.m_parent = parent;
    SiblingsOf(object.m_transform).push_back(&object.m_transform);
    return object;
}

GameObject* Scene::Find(std::string_view name) const {
    struct Walk {
        static GameObject* In(const Transform& t, std::string_view name) {
            if (t.GetGameObject().Name() == name) return &t.GetGameObject();
            for (auto* child : t.Children()) {
                if (auto* found = In(*child, name)) return found;
            }
            return nullptr;
        }
    };
    for (auto* root : m_roots) {
        if (auto* found = Walk::In(*root, name)) return found;
    }
    return nullptr;
}

std::vector<Transform*>& Scene::SiblingsOf(Transform& t) {
    return t.m_parent ? t.m_parent->m_children : m_roots;
}

void Scene::Clear() {
    for (int round = 0; !m_objects.empty(); ++round) {
        if (round < kMaxTeardownRounds) {
            const std::vector<Transform*> roots = m_roots;
            for (Transform* root : roots) {
                if (!root->GetGameObject().m_removed) TearDown(root->GetGameObject());
            }
        } else {
            for (auto& object : m_objects) object->m_removed = true;
            m_roots.clear();
        }
        Sweep();
    }
}

void Scene::Sweep() {
    // Move the doomed objects out first: their destructors must not see a half-erased list.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& object : m_objects) {
        if (object->m_removed) doomed.push_back(std::move(object));
    }
    std::erase(m_objects, nullptr);
    doomed.clear();
}

void Scene::TearDown(GameObject& object) {
    if (object.m_removed || object.m_tearingDown) return;
    object.m_tearingDown = true;
    for (int round = 0;; ++round) {
        const std::vector<Transform*> children = object.m_transform.m_children;
        for (Transform* child : children) TearDown(child->GetGameObject());
        // By index: OnDestroy may add components, and they are torn down as well.
        for (std::size_t i = 0; i < object.m_components.size(); ++i) object.m_components[i]->Teardown();
        if (object.m_transform.m_children.empty()) break;
        if (round == kMaxTeardownRounds) {
            // Children that callbacks keep re-creating go without further callbacks.
            auto drop = [](auto& self, Transform& t) -> void {
                for (Transform* child : t.m_children) self(self, *child);
                t.GetGameObject().m_removed = true;
            };
            for (Transform* child : object.m_transform.m_children) drop(drop, *child);
            object.m_transform.m_children.clear();
            break;
        }
    }
    std::erase(object.m_scene->SiblingsOf(object.m_transform), &object.m_transform);
    object.m_removed = true;
}

void Scene::Move(GameObject& object, Scene& to) {
    Scene& from = *object.m_scene;
    if (&from == &to) return;
    auto it = std::find_if(from.m_objects.begin(), from.m_objects.end(),
                           [&](const std::unique_ptr<GameObject>& o) { return o.get() == &object; });
    if (it != from.m_objects.end()) {
        to.m_objects.push_back(std::move(*it));
        from.m_objects.erase(it);
    }
    object.m_scene = &to;
    for (Transform* child : object.m_transform.m_children) Move(child->GetGameObject(), to);
}

}  // namespace bf
