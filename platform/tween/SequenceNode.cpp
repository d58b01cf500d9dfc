/*
 * Lays items out on one timeline and plays it by moving a playhead over them. Items enter through
 * AddItem, which keeps m_items sorted and stretches m_duration to cover them. In play, Render
 * turns m_position into a cycle and a time, finishes the cycles passed on the way and lets
 * SeekTimeline bring the items there. m_cycle and m_timeline hold where the last step ended, so
 * they have to change together with the items' state.
 */
#include "platform/tween/SequenceNode.h"

#include <algorithm>
#include <utility>

namespace bf::detail {

SequenceNode::SequenceNode() : TweenNode(0) {
    m_ease = Ease::Linear;
}

std::string SequenceNode::RefusalReason(const TweenNode& node) const {
    if (m_killed) return "the sequence was killed";
    if (m_started) return "the sequence is already playing";
    if (m_parent) return "the sequence is already inside another sequence";
    if (node.m_killed) return "the tween was killed";
    if (!node.IsTopLevel()) return "the tween is already in a sequence";
    if (&node == this) return "a sequence cannot contain itself";
    return "";
}

void SequenceNode::Insert(double time, std::shared_ptr<TweenNode> node) {
    // An endless item would make the timeline endless; inside a sequence it plays its cycles once.
    if (node->IsInfinite()) node->m_loops = 1;
    node->m_parent = this;
    Item item;
    item.node = std::move(node);
    item.start = std::max(0.0, time);
    AddItem(std::move(item));
}

void SequenceNode::InsertCallback(double time, std::function<void()> callback) {
    Item item;
    item.callback = std::move(callback);
    item.start = std::max(0.0, time);
    AddItem(std::move(item));
}

void SequenceNode::AddItem(Item item) {
    const double start = item.start;
    const double end = start + (item.node ? item.node->Span() : 0.0);
    // After the items that start at the same time: equal starts run in the order they were added.
    auto at = std::upper_bound(m_items.begin(), m_items.end(), start,
                               [](double t, const Item& other) { return t < other.start; });
    m_items.insert(at, std::move(item));
    // Set even when the item went in before others, so Join follows the latest call and not the
    // latest time: after an Append at 0.05 and an Insert at 0, Join starts at 0.
    m_lastStart = start;
    m_duration = std::max(m_duration, end);
}

void SequenceNode::AppendInterval(double seconds) {
    // m_lastStart stays, so a Join after the interval still lines up with the item before it.
    m_duration += std::max(0.0, seconds);
}

void SequenceNode::PrependInterval(double seconds) {
    seconds = std::max(0.0, seconds);
    for (auto& item : m_items) item.start += seconds;
    m_lastStart += seconds;
    m_duration += seconds;
}

void SequenceNode::Kill() {
    TweenNode::Kill();
    for (auto& item : m_items) {
        if (item.node) item.node->Kill();
    }
}

void SequenceNode::Rewind() {
    m_completed = false;
    if (!m_started) return;
    RewindItems();
    m_cycle = 0;
    m_timeline = 0;
    m_position = 0;
}

void SequenceNode::RewindItems() {
    // Last to first, so an earlier item's start value wins where several items drive one property.
    for (std::size_t i = m_items.size(); i-- > 0;) {
        Item& item = m_items[i];
        if (item.node) {
            if (!item.node->m_killed) item.node->Rewind();
        } else {
            item.fired = false;
        }
    }
}

void SequenceNode::Render() {
    const CyclePoint target = Locate(m_position);
    const double duration = CycleDuration();
    const bool yoyo = m_loopType == LoopType::Yoyo;
    auto forwardCycle = [&](std::int64_t cycle) { return !yoyo || cycle % 2 == 0; };

    while (m_cycle < target.cycle) {
        // One step may cross several cycles. With restarting loops and a duration of 1, going from
        // 0.9 to 2.1 plays to 1, rewinds, plays to 1 again, rewinds and ends at 0.1, so callbacks
        // in the cycles passed over run too.
        SeekTimeline(forwardCycle(m_cycle) ? duration : 0.0);
        if (m_killed) return;
        ++m_cycle;
        if (!yoyo) {
            RewindItems();
            m_timeline = 0;
        }
    }
    // A parent sequence playing backwards can walk this one back over its cycles.
    while (m_cycle > target.cycle) {
        SeekTimeline(forwardCycle(m_cycle) ? 0.0 : duration);
        if (m_killed) return;
        --m_cycle;
        if (!yoyo) SeekTimeline(duration);
        if (m_killed) return;
    }
    // A backwards cycle counts its time from its own start: 0.3 into a cycle of 1 is 0.7 on the
    // timeline.
    SeekTimeline(target.backwards ? duration - target.time : target.time);
}

void SequenceNode::SeekTimeline(double time) {
    if (time >= m_timeline) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            // The items are sorted, so the rest start no earlier; kEpsilon keeps rounding from
            // holding an item back.
            if (item.start > time + kEpsilon) break;
            if (item.node) {
                item.node->Seek(time - item.start);
            } else if (!item.fired) {
                // Set before the call, so a callback that moves this timeline again does not run
                // itself twice.
                item.fired = true;
                InvokeCallback(item.callback);
            }
            // The item's own code may have killed this sequence.
            if (m_killed) return;
        }
    } else {
        for (std::size_t i = m_items.size(); i-- > 0;) {
            Item& item = m_items[i];
            if (item.node) {
                if (item.node->m_started) item.node->Seek(time - item.start);
            } else if (item.fired && time < item.start - kEpsilon) {
                // Going back does not run the callback; it arms it for the next forward pass.
                item.fired = false;
            }
            if (m_killed) return;
        }
    }
    m_timeline = time;
}

}  // namespace bf::detail
