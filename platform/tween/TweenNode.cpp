/*
 * Drives a node's playhead and turns its position into rendering and callbacks. Advance takes
 * frame time and Seek a parent's time; both take the delay off and, like Complete, hand over to
 * Goto, which runs Startup once, renders, then calls back. Killing is only a flag, so it is tested
 * on entry and again after Goto's render and update calls.
 */
#include "platform/tween/TweenNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace bf::detail {

void InvokeCallback(std::function<void()>& callback) {
    if (!callback) return;
    // Moving the function out leaves the slot empty, so a callback assigned during the call can be
    // told apart afterwards and is kept; otherwise the old one goes back for its next firing.
    std::function<void()> running = std::move(callback);
    callback = nullptr;
    running();
    if (!callback) callback = std::move(running);
}

double TweenNode::TotalDuration() const {
    if (IsInfinite()) return std::numeric_limits<double>::infinity();
    return CycleDuration() * std::max(1, m_loops);
}

bool TweenNode::IsAlive() const {
    return !m_killed && (!m_isAlive || m_isAlive());
}

void TweenNode::Advance(double dt) {
    if (m_killed || !m_playing || m_completed) return;
    if (!IsAlive()) {
        Kill();
        return;
    }
    if (!std::isfinite(dt) || dt < 0) dt = 0;  // a broken frame time must not poison the playhead
    if (m_delayElapsed < m_delay) {
        m_delayElapsed += dt;
        if (m_delayElapsed < m_delay - kEpsilon) return;
        // Time beyond the delay plays at once: delay 0.1, elapsed 0.09 and dt 0.03 give 0.12, so
        // 0.02 goes into the first cycle.
        dt = std::max(0.0, m_delayElapsed - m_delay);
        m_delayElapsed = m_delay;
    }
    Goto(m_position + dt);
}

void TweenNode::Seek(double local) {
    if (m_killed) return;
    if (!IsAlive()) {
        // The target is gone: this item drops out of its sequence, which plays on.
        Kill();
        return;
    }
    double position = local - m_delay;
    if (position < 0) {
        // Before the start, a seek into the delay must not read start values; afterwards it shows
        // position 0.
        if (!m_started) return;
        position = 0;
    }
    if (m_started && (position == m_position || (m_completed && position >= TotalDuration()))) return;
    Goto(position);
}

void TweenNode::Complete() {
    if (m_killed || IsInfinite() || m_completed) return;
    if (!IsAlive()) {
        Kill();
        return;
    }
    m_delayElapsed = m_delay;
    Goto(TotalDuration());
}

void TweenNode::Restart() {
    if (m_killed) return;
    Rewind();
    m_delayElapsed = 0;
    m_playing = true;
}

void TweenNode::Kill() {
    m_killed = true;
}

void TweenNode::Rewind() {
    m_completed = false;
    if (!m_started) return;
    m_position = 0;
    Render();
}

TweenNode::CyclePoint TweenNode::Locate(double position) const {
    const double duration = CycleDuration();
    const std::int64_t loops = std::max(1, m_loops);
    CyclePoint point;
    if (duration <= kEpsilon) {
        point.cycle = IsInfinite() ? 0 : loops - 1;
        point.time = duration;
    } else {
        point.cycle = static_cast<std::int64_t>(std::floor(position / duration));
        point.time = std::clamp(position - static_cast<double>(point.cycle) * duration, 0.0, duration);
        // Two cycles of 0.5 s at position 1.0 floor to cycle 2, which does not exist; the end
        // belongs to cycle 1 at time 0.5.
        if (!IsInfinite() && point.cycle >= loops) {
            point.cycle = loops - 1;
            point.time = duration;
        }
    }
    point.backwards = m_loopType == LoopType::Yoyo && point.cycle % 2 == 1;
    return point;
}

void TweenNode::Goto(double position) {
    if (!m_started) {
        m_started = true;
        Startup();
    }
    const bool atEnd = !IsInfinite() && position >= TotalDuration() - kEpsilon;
    if (atEnd) position = TotalDuration();
    m_position = std::max(0.0, position);
    Render();
    if (m_killed) return;
    InvokeCallback(m_onUpdate);
    if (m_killed) return;
    if (!atEnd) {
        // Moving back from the end lets completion fire again.
        m_completed = false;
        return;
    }
    if (m_completed) return;
    m_completed = true;
    InvokeCallback(m_onComplete);
    // The callback may have restarted the tween; only a tween still at its end is discarded.
    if (m_completed && m_autoKill && IsTopLevel()) Kill();
}

}  // namespace bf::detail
