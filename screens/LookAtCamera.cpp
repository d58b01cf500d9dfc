#include "screens/LookAtCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace bf {

void LookAtCamera::OnStart() {
    GetTransform().SetLocalScale({-1, 1, 1});
}

void LookAtCamera::OnUpdate() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const Vec3 to = camera->GetTransform().Position() - GetTransform().Position();
    const float length = to.Length();
    if (length <= 0) return;  // at the camera itself: no direction to face
    // Forward (+z) onto the camera with the world's up kept up: pitch about x, then heading about y, no roll.
    const float pitch = -std::asin(std::clamp(to.y / length, -1.0f, 1.0f)) * kRadToDeg;
    const float heading = std::atan2(to.x, to.z) * kRadToDeg;
    GetTransform().SetEulerAngles({pitch, heading, 0});
}

}  // namespace bf
