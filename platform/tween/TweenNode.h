// TweenNode: the state and timeline of one running tween, shared by value tweens, punches, sequences and
// delayed calls. Handles (Tween, Sequence) point at a node weakly; the tween manager owns top-level nodes and
// a sequence owns its items. A node is never freed while a callback of the manager may still reach it:
// killing only marks it, and the manager drops marked nodes once no update or kill loop is running.
//
// Time model: a node has a start delay (played once) and then `loops` cycles of CycleDuration() each. The
// playhead `m_position` runs over the cycles only (0 .. CycleDuration() × loops), never over the delay.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

namespace bf::detail {

class SequenceNode;

class TweenNode {
  public:
    // Accumulated frame times are compared with this slack, so that 18 frames of 1/60 s end a 0.3 s tween.
    static constexpr double kEpsilon = 1e-6;

    explicit TweenNode(double duration = 0) : m_duration(duration > 0 ? duration : 0) {}  // NaN becomes 0 too
    virtual ~TweenNode() = default;
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;

    virtual double CycleDuration() const { return m_duration; }
    bool IsInfinite() const { return m_loops < 0; }
    // All cycles, without the delay; +infinity for an infinite tween.
    double TotalDuration() const;
    // The room the node takes in a sequence: its delay and all its cycles.
    double Span() const { return m_delay + TotalDuration(); }

    // ---- Playback
    // A top-level node: one frame of dt seconds (delay first, then the cycles).
    void Advance(double dt);
    // A node inside a sequence: its parent's time since the node's insertion point (delay included).
    void Seek(double local);
    // Jump to the end of the last cycle and run the completion callback; nothing for an infinite tween.
    void Complete();
    // Back to the start (start values shown again, delay replayed) and playing.
    void Restart();
    // Back to position 0, showing the start values again (a sequence rewinds its items, last to first).
    virtual void Rewind();
    // Marks the node dead; a sequence marks its items too.
    virtual void Kill();
    // From tweens: set the target to the given value now and tween back to the value it had.
    virtual void ApplyFrom() {}

    bool IsAlive() const;  // not killed and its liveness check (if any) still holds
    bool IsTopLevel() const { return m_parent == nullptr; }

    // ---- Settings (written through the handles before the node starts)
    Ease m_ease = Ease::OutQuad;
    double m_delay = 0;
    int m_loops = 1;  // -1: infinite
    LoopType m_loopType = LoopType::Restart;
    bool m_realtime = false;
    bool m_autoKill = true;
    bool m_relative = false;
    const void* m_target = nullptr;
    std::function<bool()> m_isAlive;
    std::function<void()> m_onComplete;
    std::function<void()> m_onUpdate;

    // ---- State
    SequenceNode* m_parent = nullptr;
    bool m_playing = true;
    bool m_killed = false;
    bool m_started = false;    // start values have been read
    bool m_completed = false;  // the playhead is at the end of the last cycle
    double m_delayElapsed = 0;
    double m_position = 0;

  protected:
    struct CyclePoint {
        std::int64_t cycle = 0;
        double time = 0;         // within the cycle, 0 .. CycleDuration()
        bool backwards = false;  // an odd yoyo cycle
    };
    CyclePoint Locate(double position) const;

    // Reads the start values, once, when the node first moves.
    virtual void Startup() {}
    // Shows the value at m_position.
    virtual void Render() {}
    double m_duration;

  private:
    // Moves the playhead within the cycles and runs update and completion callbacks.
    void Goto(double position);
};

// Calls a stored callback without letting it destroy itself: the callback may replace or clear the very
// function object that is running (a handle's OnComplete inside OnComplete).
void InvokeCallback(std::function<void()>& callback);

}  // namespace bf::detail
