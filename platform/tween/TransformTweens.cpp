/*
 * Builds tweens that read and write a transform's position, scale or rotation through a pair of
 * small lambdas. A builder wraps the transform's game object in a Handle, captures it by value in
 * getter and setter, hands both to a Tween builder and passes the result through Bind, which sets
 * the target key and the liveness check. The lambdas depend on that check, as Handle dereferences
 * its object without testing it.
 */
#include "platform/tween/TransformTweens.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace bf {

namespace {

// The accessors reach the transform through a weak handle of its object, never a raw pointer: the liveness
// check runs before every step, so they only run while the object exists.
struct Handle {
    Ref<GameObject> object;
    // Both operators are const because a lambda that is not mutable sees its captured Handle as
    // const.
    Transform& operator*() const { return object->GetTransform(); }
    Transform* operator->() const { return &object->GetTransform(); }
};

// The owner is the game object, whose id the liveness check resolves, while the key is the
// transform's own address, so Tweens::Kill(&transform) can find the tween. A later SetLink or
// SetTarget on the result replaces both.
Tween Bind(Tween tween, Transform& transform, Handle /*handle*/) {
    return tween.SetLink(transform.GetGameObject(), &transform);
}

Handle HandleOf(Transform& transform) {
    return {Ref<GameObject>(transform.GetGameObject())};
}

}  // namespace

Tween MoveTo(Transform& transform, Vec3 position, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::To<Vec3>([h] { return h->Position(); }, [h](Vec3 p) { h->SetPosition(p); }, position,
                                duration),
                transform, h);
}

Tween MoveXTo(Transform& transform, float x, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Float([h] { return h->Position().x; },
                             [h](float v) {
                                 // Reading the position at each step keeps what others did to the
                                 // remaining axes: at {1, 2, 3}, v = 5 writes {5, 2, 3}, so a
                                 // MoveYTo can run at the same time.
                                 const Vec3 p = h->Position();
                                 h->SetPosition({v, p.y, p.z});
                             },
                             x, duration),
                transform, h);
}

Tween MoveYTo(Transform& transform, float y, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Float([h] { return h->Position().y; },
                             [h](float v) {
                                 const Vec3 p = h->Position();
                                 h->SetPosition({p.x, v, p.z});
                             },
                             y, duration),
                transform, h);
}

// Getter and setter must use the same space, or the tween would start from a value that means
// something else to the setter.
Tween LocalMoveTo(Transform& transform, Vec3 position, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::To<Vec3>([h] { return h->LocalPosition(); }, [h](Vec3 p) { h->SetLocalPosition(p); },
                                position, duration),
                transform, h);
}

Tween LocalMoveXTo(Transform& transform, float x, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Float([h] { return h->LocalPosition().x; },
                             [h](float v) {
                                 const Vec3 p = h->LocalPosition();
                                 h->SetLocalPosition({v, p.y, p.z});
                             },
                             x, duration),
                transform, h);
}

Tween LocalMoveYTo(Transform& transform, float y, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Float([h] { return h->LocalPosition().y; },
                             [h](float v) {
                                 const Vec3 p = h->LocalPosition();
                                 h->SetLocalPosition({p.x, v, p.z});
                             },
                             y, duration),
                transform, h);
}

Tween ScaleTo(Transform& transform, Vec3 scale, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::To<Vec3>([h] { return h->LocalScale(); }, [h](Vec3 s) { h->SetLocalScale(s); }, scale,
                                duration),
                transform, h);
}

// The axes still start from their own current values, so an uneven scale evens out over the tween
// and not at its first step.
Tween ScaleTo(Transform& transform, float uniformScale, float duration) {
    return ScaleTo(transform, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}

// Together with ScaleYTo this gives the two axes their own durations and eases, as neither setter
// changes the other's component.
Tween ScaleXTo(Transform& transform, float x, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Float([h] { return h->LocalScale().x; },
                             [h](float v) {
                                 const Vec3 s = h->LocalScale();
                                 h->SetLocalScale({v, s.y, s.z});
                             },
                             x, duration),
                transform, h);
}

Tween ScaleYTo(Transform& transform, float y, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Float([h] { return h->LocalScale().y; },
                             [h](float v) {
                                 const Vec3 s = h->LocalScale();
                                 h->SetLocalScale({s.x, v, s.z});
                             },
                             y, duration),
                transform, h);
}

// Made with Angles and not To<Vec3>, so that the node treats the components as angles: going from
// 350 to 10 turns by 20 and not back by 340.
Tween LocalRotateTo(Transform& transform, Vec3 degrees, float duration) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Angles([h] { return h->LocalEulerAngles(); },
                              [h](Vec3 a) { h->SetLocalEulerAngles(a); }, degrees, duration),
                transform, h);
}

Tween PunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Punch([h] { return h->LocalPosition(); }, [h](Vec3 p) { h->SetLocalPosition(p); },
                             punch, duration, vibrato, elasticity),
                transform, h);
}

// The punch is added to the scale, not multiplied with it: 0.2 on an axis swings a scale of 1 out
// to 1.2, and a scale of 0.5 out to 0.7.
Tween PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Punch([h] { return h->LocalScale(); }, [h](Vec3 s) { h->SetLocalScale(s); }, punch,
                             duration, vibrato, elasticity),
                transform, h);
}

// This goes through Punch and not Angles, so the degrees are plain offsets on the Euler angles and
// are not reduced to the short way round.
Tween PunchRotation(Transform& transform, Vec3 punchDegrees, float duration, int vibrato, float elasticity) {
    const Handle h = HandleOf(transform);
    return Bind(
        Tween::Punch([h] { return h->LocalEulerAngles(); }, [h](Vec3 a) { h->SetLocalEulerAngles(a); },
                     punchDegrees, duration, vibrato, elasticity),
        transform, h);
}

// random01 may be empty; Tween::Shake then draws from Random::Value.
Tween ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato,
                    std::function<float()> random01) {
    const Handle h = HandleOf(transform);
    return Bind(Tween::Shake([h] { return h->LocalPosition(); }, [h](Vec3 p) { h->SetLocalPosition(p); },
                             duration, strength, vibrato, std::move(random01)),
                transform, h);
}

}  // namespace bf
