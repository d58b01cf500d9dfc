// Object: the base of everything that lives in a scene (game objects and components) and can be destroyed
// while others still refer to it. Each object takes a slot in a generation-checked table, so a Ref<T> to it
// resolves to nullptr once the object is gone instead of dangling. Main thread only.
#pragma once

#include <cstdint>

namespace bf {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is never a live object
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return m_id; }
    // True from Destroy() until the object is actually removed at the end of the frame.
    bool IsPendingDestroy() const { return m_pendingDestroy; }

    // The live object behind an id, or nullptr once it was destroyed.
    static Object* Resolve(ObjectId id);
    // Number of live objects (tests check for leaks).
    static std::uint32_t LiveCount();

  protected:
    Object();

  private:
    friend class Scene;
    friend class Engine;
    friend class GameObject;
    // Frees the slot early, so handles expire before any destructor code runs.
    void ReleaseId();
    ObjectId m_id;
    bool m_pendingDestroy = false;
};

// A weak handle: Get() is the object while it exists, nullptr after it was destroyed. Cheap to copy.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* obj) : m_id(obj ? obj->Id() : ObjectId{}) {}  // NOLINT: implicit from a pointer, like a pointer
    Ref(T& obj) : m_id(obj.Id()) {}                      // NOLINT

    T* Get() const { return static_cast<T*>(Object::Resolve(m_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return m_id == o.m_id; }
    ObjectId Id() const { return m_id; }
    void Reset() { m_id = {}; }

  private:
    ObjectId m_id;
};

}  // namespace bf
