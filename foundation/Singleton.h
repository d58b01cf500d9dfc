// Singleton<T>: the base of the application-wide services, components of which exactly one instance is
// registered per engine. The first instance to be created registers itself; a later one destroys its own
// object. I() finds or makes an instance on demand, in an object named after the class (T::kClassName).
//
//   class SoundFx : public Singleton<SoundFx> {
//   public:
//       static constexpr std::string_view kClassName = "SoundFx";
//   private:
//       void OnSingletonCreate() override;  // the class's own creation work, after registration
//   };
//
// OnCreate and OnDestroy are sealed here, so the registration step always runs before the derived class's
// creation work and its teardown always runs before the registration is cleared.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

namespace bf {

template <class T>
concept HasSingletonName = requires {
    { T::kClassName } -> std::convertible_to<std::string_view>;
};

template <class T>
class Singleton : public Component {
  public:
    // The registered instance; otherwise a live one found in the loaded scenes; otherwise a new object named
    // after the class carrying a new T. Needs a running engine.
    static T& I();
    // The registered instance or nullptr; never creates one (teardown code uses it).
    static T* GetInstance();
    static bool Active() { return GetInstance() != nullptr; }

    // Whether this instance survives scene changes; set before the object first becomes active.
    bool m_dontDestroyOnload = true;
    // The last registering instance's m_dontDestroyOnload, applied to instances made on demand.
    static inline bool s_dontDestroyOnload = false;

  protected:
    Singleton() = default;
    // Runs on the registered instance only, right after it registered.
    virtual void OnSingletonCreate() {}
    // Runs on the registered instance when it is destroyed, before the registration is cleared.
    virtual void OnSingletonDestroy() {}

  private:
    void OnCreate() final;
    void OnDestroy() final;
    // Registration belongs to one engine: a new engine (the next test, say) starts with none.
    static void Sync();
    static bool Usable(const T& t) { return !t.IsPendingDestroy() && !t.GetGameObject().IsPendingDestroy(); }

    static inline Ref<T> m_instance;
    static inline std::uint64_t s_engine = 0;
    bool m_registered = false;  // this instance registered itself and ran OnSingletonCreate
};

template <class T>
void Singleton<T>::Sync() {
    const std::uint64_t engine = Engine::HasCurrent() ? Engine::Current().Serial() : 0;
    if (engine == s_engine) return;
    s_engine = engine;
    m_instance.Reset();
    s_dontDestroyOnload = false;
}

template <class T>
T* Singleton<T>::GetInstance() {
    Sync();
    return m_instance.Get();
}

template <class T>
T& Singleton<T>::I() {
    static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Singleton<T>");
    static_assert(HasSingletonName<T>,
                  "a singleton names its object: static constexpr std::string_view kClassName");
    if (T* t = GetInstance()) return *t;
    Engine& engine = Engine::Current();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (T* t : scene->template FindObjectsOfType<T>()) {
            if (Usable(*t)) {
                m_instance = t;
                return *t;
            }
        }
    }
    GameObject& object = engine.ActiveScene().CreateObject(std::string(T::kClassName));
    T& created = object.AddComponent<T>();  // its creation step registers it
    if (!m_instance.Get()) m_instance = &created;
    if (s_dontDestroyOnload) object.MarkDontDestroyOnLoad();
    return *m_instance.Get();
}

template <class T>
void Singleton<T>::OnCreate() {
    Sync();
    s_dontDestroyOnload = m_dontDestroyOnload;
    T* registered = m_instance.Get();
    // An instance already on its way out does not keep its successor from registering.
    if (registered && registered != this && Usable(*registered)) {
        Destroy(GetGameObject());
        return;
    }
    m_instance = static_cast<T*>(this);
    m_registered = true;
    if (m_dontDestroyOnload) GetGameObject().MarkDontDestroyOnLoad();
    OnSingletonCreate();
}

template <class T>
void Singleton<T>::OnDestroy() {
    if (m_registered) OnSingletonDestroy();
    Sync();
    if (m_instance.Get() == this) m_instance.Reset();
}

}  // namespace bf
