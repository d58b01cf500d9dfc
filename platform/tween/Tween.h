// Tween: the builders that make tweens, and the handle they return. A tween moves a value from the value its
// target has when the tween first moves (the frame after it is made) to an end value, through a getter and a
// setter, and lands exactly on the end value. The handle is weak: once the tween is gone (finished with
// auto-kill on, killed, or its target dead) every call on it does nothing and IsActive() is false.
//
//     Tween::To([this] { return m_alpha; }, [this](float a) { m_alpha = a; }, 0.0f, 0.2f)
//         .SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([this] { Hide(); });
//
// Shortcuts for a kind of object build on To: give the tween a target key (what Tweens::Kill(key) finds) and
// a liveness check, so a tween whose object was destroyed stops silently instead of touching freed memory:
//
//     Tween FadeTo(Image& image, float alpha, float duration) {
//         Ref<Image> ref(image);
//         return Tween::To([ref] { return ref->GetColor().a; },
//                          [ref](float a) { ref->SetColor(ref->GetColor().WithAlpha(a)); }, alpha, duration)
//             .SetTarget(&image, [ref] { return ref.Get() != nullptr; });
//     }
//
// The liveness check runs before every step, so the getter and setter only ever see a live object. Game code
// binds a tween or a delayed call to the component that made it with SetLink, which is both in one:
//
//     Tween::DelayedCall(1.5f, [this] { ShowResults(); }).SetLink(*this);
// Settings are meant to be chained right after the builder; From() and SetRelative() take effect in the order
// written (SetRelative before From for a relative From tween).
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

namespace bf {

class Object;

namespace detail {
class TweenNode;
}

template <class T>
concept Tweenable =
    std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;

class Tween {
  public:
    template <class T>
    using Getter = std::function<T()>;
    template <class T>
    using Setter = std::function<void(T)>;

    Tween() = default;  // an inert handle

    // ---- Builders. The value type follows the end value: To(get, set, Vec3{1, 1, 1}, 0.3f).
    template <Tweenable T>
    static Tween To(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, T end,
                    float duration);
    static Tween Float(Getter<float> get, Setter<float> set, float end, float duration);
    // Euler angles in degrees: each axis turns the short way round, unless the loops are incremental.
    static Tween Angles(Getter<Vec3> get, Setter<Vec3> set, Vec3 endDegrees, float duration);
    // Swings out to +punch and back in ever smaller, longer swings; ends where it started. Vibrato is swings
    // per second, elasticity (0..1) how far the swings go past the start the other way. Ignores SetEase.
    static Tween Punch(Getter<Vec3> get, Setter<Vec3> set, Vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
    // Random swings of falling size around the start value; ends where it started. random01 draws from
    // [0, 1]; without one the engine's seedable Random is used, so seeded runs repeat.
    static Tween Shake(Getter<Vec3> get, Setter<Vec3> set, float duration, Vec3 strength, int vibrato = 10,
                       std::function<float()> random01 = {});
    // Runs callback after seconds of game time (or real time).
    static Tween DelayedCall(float seconds, std::function<void()> callback, bool realtime = false);

    // ---- Settings
    Tween& SetEase(Ease ease);
    // Waits once before the first cycle, not before every loop.
    Tween& SetDelay(float seconds);
    // loops: number of cycles, -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Real time: advances while the game's time scale is 0.
    Tween& SetUpdate(bool realtime);
    // Off: the tween stays alive at its end (paused there) and can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Swaps the ends: sets the target to the end value now and tweens back to the value it had.
    Tween& From();
    Tween& SetTarget(const void* key, std::function<bool()> isAlive = {});
    // Binds the tween to the object that owns it: it dies with the owner, so neither a step nor a callback
    // ever runs after the owner was destroyed, and getters, setters and callbacks may use it directly. The
    // key (what Tweens::Kill finds) is the owner unless another is given.
    Tween& SetLink(const Object& owner, const void* key = nullptr);
    Tween& OnComplete(std::function<void()> callback);
    // After every step that moved the value.
    Tween& OnUpdate(std::function<void()> callback);

    // ---- Control. A tween inside a sequence belongs to it: these do nothing on its handle.
    Tween& Pause();
    Tween& Play();
    // From the start again (its start values, its delay), playing.
    Tween& Restart();
    // Jumps to the end value of the last loop, runs the completion callback and, with auto-kill on, removes
    // the tween. Does nothing to an endless tween.
    void Complete();
    // Removes the tween where it is, without its callback; with complete, completes it first.
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Duration() const;  // one cycle, without the delay
    const void* Target() const;

  protected:
    explicit Tween(std::shared_ptr<detail::TweenNode> node);
    // The live node behind the handle, or nullptr.
    detail::TweenNode* Node() const;
    // The live node when the handle may control it (not inside a sequence).
    detail::TweenNode* ControlledNode() const;

    std::weak_ptr<detail::TweenNode> m_node;

    friend class Sequence;
};

}  // namespace bf
