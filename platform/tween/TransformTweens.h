// Tween shortcuts for a Transform, on the generic builders. Every tween's target key is the Transform, so
// Tweens::Kill(&transform) stops its moves, scales, turns, punches and shakes alike, and every tween stops by
// itself once the transform's object is destroyed. Punches and shakes work on local values.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace bf {

class Transform;

// World position.
Tween MoveTo(Transform& transform, Vec3 position, float duration);
Tween MoveXTo(Transform& transform, float x, float duration);
Tween MoveYTo(Transform& transform, float y, float duration);
// Local position.
Tween LocalMoveTo(Transform& transform, Vec3 position, float duration);
Tween LocalMoveXTo(Transform& transform, float x, float duration);
Tween LocalMoveYTo(Transform& transform, float y, float duration);

// Local scale.
Tween ScaleTo(Transform& transform, Vec3 scale, float duration);
Tween ScaleTo(Transform& transform, float uniformScale, float duration);
Tween ScaleXTo(Transform& transform, float x, float duration);
Tween ScaleYTo(Transform& transform, float y, float duration);

// Local Euler angles in degrees, each axis the short way round; with incremental loops the change is taken as
// given, so LocalRotateTo(t, {0, 0, 90}, 1).SetLoops(-1, LoopType::Incremental) turns a quarter every second.
Tween LocalRotateTo(Transform& transform, Vec3 degrees, float duration);

Tween PunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Transform& transform, Vec3 punchDegrees, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                    std::function<float()> random01 = {});

}  // namespace bf
