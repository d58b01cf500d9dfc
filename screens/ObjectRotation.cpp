#include "screens/ObjectRotation.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace bf {

namespace {

// Kept in [0, 360) so a spin that runs for hours does not lose precision.
float Wrap(float degrees) {
    const float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

}  // namespace

void ObjectRotation::OnStart() {
    _transform = &GetTransform();
}

void ObjectRotation::OnUpdate() {
    if (!_transform) return;
    const Vec3 turned = _transform->LocalEulerAngles() + _rotation * _speed;
    _transform->SetLocalEulerAngles({Wrap(turned.x), Wrap(turned.y), Wrap(turned.z)});
}

}  // namespace bf
