// Sequence: a handle to a timeline of tweens, intervals and callbacks that plays as one tween. Build it right
// after Create, before it first plays (and before putting it into another sequence); the layout is fixed from
// then on and later additions are refused with an error line.
//
//     Sequence::Create()
//         .Append(ScaleTo(t, Vec3{0.3f, 0.3f, 0.3f}, 0.05f))
//         .Append(ScaleTo(t, Vec3::One(), 0.4f))
//         .Join(fade)                        // at the start of the previous item
//         .AppendCallback([this] { ... })    // at the current end
//         .SetDelay(0.1f);
//
// Items read their start values when the timeline reaches them. The completion callback runs once, at the end
// of the last loop, after the items' callbacks of that frame. A tween given to a sequence belongs to it: the
// manager no longer updates it, Tweens::Kill finds it only through the sequence, and its own handle can no
// longer pause, restart, complete or kill it. An endless tween plays its cycle once inside a sequence.
// Incremental loops of a sequence restart it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/Tween.h"

namespace bf {

namespace detail {
class SequenceNode;
}

class Sequence : public Tween {
  public:
    Sequence() = default;  // an inert handle
    static Sequence Create();

    // ---- Layout
    Sequence& Append(const Tween& tween);  // at the current end
    Sequence& Join(const Tween& tween);    // at the start time of the previous item
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);  // moves everything later
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);

    // ---- Settings and control, as on Tween but chaining as a Sequence. A sequence has no ease of its own:
    // its timeline is linear and its items keep theirs.
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(bool realtime) { return Chain(Tween::SetUpdate(realtime)); }
    Sequence& SetAutoKill(bool autoKill) { return Chain(Tween::SetAutoKill(autoKill)); }
    Sequence& SetTarget(const void* key, std::function<bool()> isAlive = {}) {
        return Chain(Tween::SetTarget(key, std::move(isAlive)));
    }
    Sequence& SetLink(const Object& owner, const void* key = nullptr) {
        return Chain(Tween::SetLink(owner, key));
    }
    Sequence& OnComplete(std::function<void()> callback) {
        return Chain(Tween::OnComplete(std::move(callback)));
    }
    Sequence& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }
    Sequence& Pause() { return Chain(Tween::Pause()); }
    Sequence& Play() { return Chain(Tween::Play()); }
    Sequence& Restart() { return Chain(Tween::Restart()); }

  private:
    using Tween::Tween;
    Sequence& Chain(Tween&) { return *this; }
    // The sequence's node while it can still take items, else nullptr (with an error line for `what`).
    detail::SequenceNode* Editable(const char* what) const;
    // The tween's node when it can join, else nullptr (with an error line).
    std::shared_ptr<detail::TweenNode> Adoptable(const detail::SequenceNode& sequence,
                                                 const Tween& tween) const;
};

}  // namespace bf
