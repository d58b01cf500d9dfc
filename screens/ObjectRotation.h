// ObjectRotation: spins an object at a constant rate per frame (not per second: it turns faster at higher
// frame rates, as the art was tuned at 60 frames per second).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class ObjectRotation : public Component {
  public:
    // Rotation in degrees per frame, per axis.
    Vec3 _rotation;

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    float _speed = 1;
    Transform* _transform = nullptr;
};

}  // namespace bf
