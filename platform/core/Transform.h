// Transform: position, rotation and scale of a game object relative to its parent, and its place among its
// siblings. The world is 2D: world composition uses the z rotation (degrees, counter-clockwise) and the x/y
// scale; x/y rotations and z position are kept and passed down but do not bend the plane.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bf {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *m_owner; }

    // Local values, relative to the parent.
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { m_localPosition = p; }
    Vec3 LocalEulerAngles() const { return m_localEuler; }
    void SetLocalEulerAngles(Vec3 degrees) { m_localEuler = degrees; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { m_localScale = s; }

    // World values.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Vec3 EulerAngles() const;  // sum of the chain's angles
    void SetEulerAngles(Vec3 worldDegrees);
    Vec3 LossyScale() const;  // product of the chain's scales
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Hierarchy. SetParent(nullptr) makes the object a root of its scene. With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are.
    Transform* Parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform& GetChild(int index) const { return *m_children.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // A direct child by name, or a path of names "a/b/c"; nullptr if there is none.
    Transform* Find(std::string_view path) const;

  private:
    friend class Scene;
    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition;
    Vec3 m_localEuler;
    Vec3 m_localScale = Vec3::One();
};

}  // namespace bf
