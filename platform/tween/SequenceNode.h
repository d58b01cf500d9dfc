// SequenceNode: a timeline of tweens and callbacks. Items are kept sorted by their insertion time and are
// brought, in that order, to the sequence's time each frame, so an item reads its start value only when the
// timeline reaches it and sees what the items before it have left. The timeline itself is linear; its items
// keep their own eases. The layout is fixed once the sequence starts playing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/NodeAllocator.h"
#include "platform/tween/TweenNode.h"

namespace bf::detail {

class SequenceNode final : public TweenNode {
  public:
    SequenceNode();

    // Why `node` cannot join this sequence, or "" when it can.
    std::string RefusalReason(const TweenNode& node) const;
    bool IsLocked() const { return m_started || m_killed || m_parent != nullptr; }

    // Building (callers check RefusalReason / IsLocked first).
    void Insert(double time, std::shared_ptr<TweenNode> node);
    void Append(std::shared_ptr<TweenNode> node) { Insert(m_duration, std::move(node)); }
    void Join(std::shared_ptr<TweenNode> node) { Insert(m_lastStart, std::move(node)); }
    void InsertCallback(double time, std::function<void()> callback);
    void AppendCallback(std::function<void()> callback) { InsertCallback(m_duration, std::move(callback)); }
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);

    void Kill() override;
    void Rewind() override;

  private:
    struct Item {
        std::shared_ptr<TweenNode> node;  // empty for a callback
        std::function<void()> callback;
        double start = 0;
        bool fired = false;  // callbacks: already run in this pass
    };

    void Render() override;
    void AddItem(Item item);
    // Brings every reached item to timeline time `time` (forwards in order, backwards in reverse order).
    void SeekTimeline(double time);
    void RewindItems();

    std::vector<Item, NodeAllocator<Item>> m_items;
    double m_lastStart = 0;  // insertion time of the latest item, where Join puts the next
    std::int64_t m_cycle = 0;
    double m_timeline = 0;  // playhead on the timeline of the current cycle
};

}  // namespace bf::detail
