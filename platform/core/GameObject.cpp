// The object half of the lifecycle: attaching components and carrying activation changes down the tree.
// Walks work on snapshots and re-check state at every step, because any callback may add, remove or switch
// things on the way.
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace bf {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {}

GameObject::~GameObject() {
    // Handles to this object and its components expire before any destructor runs.
    for (auto& c : m_components) static_cast<Object&>(*c).ReleaseId();
    ReleaseId();
    while (!m_components.empty()) m_components.pop_back();  // later components may lean on earlier ones
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        if (!o.m_activeSelf || o.m_building || o.m_removed) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    const bool now = ActiveInHierarchy();
    if (was == now) return;
    if (now) {
        PropagateActivate();
    } else {
        PropagateDeactivate();
    }
}

void GameObject::MarkDontDestroyOnLoad() {
    Engine* engine = OwningEngine();
    if (!engine && Engine::HasCurrent()) engine = &Engine::Current();
    if (!engine || m_removed) return;
    // Only a whole tree can outlive its scene, so the mark applies to this object's root.
    Transform* root = &m_transform;
    while (root->Parent()) root = root->Parent();
    GameObject& top = root->GetGameObject();
    Scene& to = engine->PersistentScene();
    if (top.m_scene == &to) return;
    std::erase(top.m_scene->m_roots, root);
    Scene::Move(top, to);
    to.m_roots.push_back(root);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_gameObject = this;
    m_components.push_back(std::move(component));
    if (Engine* engine = OwningEngine()) engine->RegisterComponent(c);
    if (!m_removed) c.Activate();
}

Engine* GameObject::OwningEngine() const {
    return m_scene->m_engine;
}

namespace {

// A snapshot of what a walk visits, on the stack for the usual handful: SetActive runs for every pooled copy
// handed out, so the walk should not allocate.
template <class T>
class Snapshot {
  public:
    template <class Source, class Map>
    Snapshot(const Source& source, Map map) : m_size(source.size()) {
        T* out = m_size <= kInline ? m_inline : (m_heap.resize(m_size), m_heap.data());
        for (std::size_t i = 0; i < m_size; ++i) out[i] = map(source[i]);
        m_data = out;
    }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

  private:
    static constexpr std::size_t kInline = 8;
    std::size_t m_size;
    T m_inline[kInline];
    std::vector<T> m_heap;
    T* m_data = nullptr;
};

}  // namespace

void GameObject::PropagateActivate() {
    if (!ActiveInHierarchy()) return;
    // Components added by these callbacks run their own OnCreate when attached.
    const Snapshot<ObjectId> components(m_components, [](const auto& c) { return c->Id(); });
    for (ObjectId id : components) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (c && c->m_gameObject == this) c->Activate();
    }
    const Snapshot<Transform*> children(m_transform.Children(), [](Transform* t) { return t; });
    for (Transform* child : children) {
        if (child->Parent() == &m_transform) child->GetGameObject().PropagateActivate();
    }
}

void GameObject::PropagateDeactivate() {
    if (ActiveInHierarchy()) return;  // a callback switched it back on, and that walk has run already
    const Snapshot<ObjectId> components(m_components, [](const auto& c) { return c->Id(); });
    for (ObjectId id : components) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (c && c->m_gameObject == this) c->Deactivate();
    }
    const Snapshot<Transform*> children(m_transform.Children(), [](Transform* t) { return t; });
    for (Transform* child : children) {
        // A child switched off itself was inactive already; nothing below it is enabled.
        if (child->Parent() == &m_transform && child->GetGameObject().m_activeSelf) {
            child->GetGameObject().PropagateDeactivate();
        }
    }
}

}  // namespace bf
