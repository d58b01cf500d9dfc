// Tweens: the tween manager of the current engine. Each engine has its own tweens, which go with it; making a
// tween needs a running engine, and with none there is nothing to update, kill or count. The engine calls
// Update once per frame in its tween phase (after routines, before OnLateUpdate); everything else is for game
// code: kill or complete the tweens of one target, or all of them. Tweens made at any point join on the next
// Update, which reads their start values and moves them; tweens made by a callback during an Update therefore
// wait for the following frame. Adding, killing and completing tweens from inside callbacks is safe: a killed
// tween is only marked, and marked tweens are dropped once no Update or kill loop is running. A steady frame
// allocates nothing.
#pragma once

#include <memory>

namespace bf {

namespace detail {
class TweenNode;
}

class Tweens {
  public:
    // Game-time tweens advance by scaledDt, real-time tweens (SetUpdate(true)) by unscaledDt.
    static void Update(float scaledDt, float unscaledDt);

    // The tweens whose target key is `target` (a tween inside a sequence belongs to the sequence, so only the
    // sequence's own key counts). Returns how many were affected; a null key matches nothing.
    static int Kill(const void* target, bool complete = false);
    // Completes them: end values, completion callbacks, and removal unless auto-kill is off. Endless tweens
    // are left alone.
    static int Complete(const void* target);
    static bool IsTweening(const void* target);

    // Every tween; with complete, finite ones finish first (callbacks included).
    static void KillAll(bool complete = false);
    // Live top-level tweens and sequences.
    static int Count();

  private:
    friend class Tween;
    friend class Sequence;
    static void Add(std::shared_ptr<detail::TweenNode> node);
};

}  // namespace bf
