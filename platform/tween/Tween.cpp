/*
 * Makes tween nodes, registers them with Tweens and steers them through a weak handle. Builders
 * that take accessors check them first and return an inert handle when one is missing. Settings
 * and queries reach the node through Node(), which gives null once it is killed, so calls on a
 * dead handle fall through. Calls that would upset a sequence's layout or playback use
 * ControlledNode() or test IsTopLevel(), which leaves out a node inside a sequence.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/tween/NodeAllocator.h"
#include "platform/tween/SegmentTween.h"
#include "platform/tween/SequenceNode.h"
#include "platform/tween/TweenNode.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace bf {

namespace {

// Negative and NaN times are taken as 0.
double Seconds(float s) {
    // NaN > 0 is false, so one comparison covers NaN and negative times alike.
    return s > 0 ? s : 0.0;
}

bool CheckAccessors(bool ok) {
    if (!ok) Log::Error("A tween needs both a getter and a setter; none was made");
    return ok;
}

}  // namespace

// The pointer is stored weakly, so builders call Tweens::Add first; otherwise nothing would own
// the node after they return.
Tween::Tween(std::shared_ptr<detail::TweenNode> node) : m_node(std::move(node)) {}

// T is deduced from the end value alone, as type_identity_t keeps the accessors out of deduction;
// that is what lets plain lambdas be passed.
template <Tweenable T>
Tween Tween::To(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, T end,
                float duration) {
    if (!CheckAccessors(get && set)) return {};
    auto node =
        detail::MakeNode<detail::ValueTween<T>>(std::move(get), std::move(set), end, Seconds(duration));
    Tweens::Add(node);
    return Tween(std::move(node));
}

// The template is defined here and not in the header, so a type added to Tweenable needs its own
// line here, or callers fail to link.
template Tween Tween::To<float>(Getter<float>, Setter<float>, float, float);
template Tween Tween::To<Vec2>(Getter<Vec2>, Setter<Vec2>, Vec2, float);
template Tween Tween::To<Vec3>(Getter<Vec3>, Setter<Vec3>, Vec3, float);
template Tween Tween::To<Color>(Getter<Color>, Setter<Color>, Color, float);

Tween Tween::Float(Getter<float> get, Setter<float> set, float end, float duration) {
    return To<float>(std::move(get), std::move(set), end, duration);
}

Tween Tween::Angles(Getter<Vec3> get, Setter<Vec3> set, Vec3 endDegrees, float duration) {
    if (!CheckAccessors(get && set)) return {};
    auto node = detail::MakeNode<detail::ValueTween<Vec3>>(std::move(get), std::move(set), endDegrees,
                                                           Seconds(duration));
    node->m_angles = true;
    Tweens::Add(node);
    return Tween(std::move(node));
}

Tween Tween::Punch(Getter<Vec3> get, Setter<Vec3> set, Vec3 punch, float duration, int vibrato,
                   float elasticity) {
    if (!CheckAccessors(get && set)) return {};
    // With the default vibrato of 10, a duration of 0.5 gives 5 segments, while 0.1 gives the
    // minimum of 2.
    auto node = detail::SegmentTween::Punch(std::move(get), std::move(set), punch, Seconds(duration), vibrato,
                                            elasticity);
    Tweens::Add(node);
    return Tween(std::move(node));
}

Tween Tween::Shake(Getter<Vec3> get, Setter<Vec3> set, float duration, Vec3 strength, int vibrato,
                   std::function<float()> random01) {
    if (!CheckAccessors(get && set)) return {};
    // The random numbers are drawn while the segments are built, not during play, so a repeatable
    // shake needs its seed set before this call.
    auto node = detail::SegmentTween::Shake(
        std::move(get), std::move(set), Seconds(duration), strength, vibrato,
        random01 ? random01 : [] { return Random::Value(); });
    Tweens::Add(node);
    return Tween(std::move(node));
}

Tween Tween::DelayedCall(float seconds, std::function<void()> callback, bool realtime) {
    auto node = detail::MakeNode<detail::TweenNode>(Seconds(seconds));
    node->m_ease = Ease::Linear;
    node->m_realtime = realtime;
    // The wait is a tween without a value and the callback is its completion callback, so
    // OnComplete on the returned handle replaces it.
    node->m_onComplete = std::move(callback);
    Tweens::Add(node);
    return Tween(std::move(node));
}

// ---- Settings

Tween& Tween::SetEase(Ease ease) {
    if (auto* n = Node()) n->m_ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // An item's place in its sequence was fixed when it was added.
    if (auto* n = ControlledNode()) n->m_delay = Seconds(seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* n = ControlledNode()) {
        // Any negative count means endless and 0 still plays one cycle: -5 becomes -1, 0 becomes
        // 1, 3 stays 3.
        n->m_loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        n->m_loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realtime) {
    if (auto* n = Node()) n->m_realtime = realtime;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* n = Node()) n->m_autoKill = autoKill;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* n = Node(); n && !n->m_started) n->m_relative = relative;
    return *this;
}

Tween& Tween::From() {
    if (auto* n = Node()) n->ApplyFrom();
    return *this;
}

// Key and check are replaced together: a call without isAlive drops a check set earlier, for
// instance by SetLink.
Tween& Tween::SetTarget(const void* key, std::function<bool()> isAlive) {
    if (auto* n = Node()) {
        n->m_target = key;
        n->m_isAlive = std::move(isAlive);
    }
    return *this;
}

Tween& Tween::SetLink(const Object& owner, const void* key) {
    // The id is captured instead of the reference, because the check has to work after the owner
    // is gone.
    const ObjectId id = owner.Id();
    return SetTarget(key ? key : &owner, [id] { return Object::Resolve(id) != nullptr; });
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* n = Node()) n->m_onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* n = Node()) n->m_onUpdate = std::move(callback);
    return *this;
}

// ---- Control

Tween& Tween::Pause() {
    if (auto* n = ControlledNode()) n->m_playing = false;
    return *this;
}

Tween& Tween::Play() {
    if (auto* n = ControlledNode()) n->m_playing = true;
    return *this;
}

Tween& Tween::Restart() {
    // Hold the node: rewinding can run setters that reach the manager.
    auto node = m_node.lock();
    if (node && !node->m_killed && node->IsTopLevel()) node->Restart();
    return *this;
}

void Tween::Complete() {
    auto node = m_node.lock();  // kept alive through its own completion callback
    if (node && !node->m_killed && node->IsTopLevel()) node->Complete();
}

void Tween::Kill(bool complete) {
    auto node = m_node.lock();
    if (!node || node->m_killed || !node->IsTopLevel()) return;
    // Completing leaves an endless tween, or one with auto-kill off, in place, so Kill follows in
    // any case.
    if (complete) node->Complete();
    node->Kill();
}

bool Tween::IsActive() const {
    return Node() != nullptr;
}

// An item follows the outermost sequence's play state, since Pause and Play do nothing on its own
// handle. It counts as playing even before the timeline reaches it, as long as it is not complete
// and the outermost sequence is running.
bool Tween::IsPlaying() const {
    const detail::TweenNode* n = Node();
    if (!n || n->m_completed) return false;
    const detail::TweenNode* root = n;
    while (root->m_parent) root = root->m_parent;
    return root->m_playing && !root->m_completed;
}

bool Tween::IsComplete() const {
    const detail::TweenNode* n = Node();
    return n && n->m_completed;
}

// An inert handle also gives 0, so IsActive() is needed to tell it from a tween of no length.
float Tween::Duration() const {
    const detail::TweenNode* n = Node();
    return n ? static_cast<float>(n->CycleDuration()) : 0.0f;
}

const void* Tween::Target() const {
    const detail::TweenNode* n = Node();
    return n ? n->m_target : nullptr;
}

detail::TweenNode* Tween::Node() const {
    // The manager keeps a killed node until no loop runs, so the pointer outlives this call's caller.
    auto node = m_node.lock();
    return node && !node->m_killed ? node.get() : nullptr;
}

detail::TweenNode* Tween::ControlledNode() const {
    detail::TweenNode* n = Node();
    return n && n->IsTopLevel() ? n : nullptr;
}

}  // namespace bf
