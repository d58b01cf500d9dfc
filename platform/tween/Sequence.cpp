/*
 * Turns calls on a sequence handle into edits of the SequenceNode behind it. An edit first asks
 * Editable for the node, which it gives while the layout is still open. A tween to be added then
 * passes Adoptable, which turns its weak handle into an owning pointer that the node can keep. A
 * refused edit leaves the layout as it was, and the chain carries on with the next call.
 */
#include "platform/tween/Sequence.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/SequenceNode.h"
#include "platform/tween/Tweens.h"

namespace bf {

namespace {
// Negative and NaN times are taken as 0.
double Seconds(float s) {
    return s > 0 ? s : 0.0;
}
}  // namespace

Sequence Sequence::Create() {
    auto node = detail::MakeNode<detail::SequenceNode>();
    // The handle holds the node weakly, so the node is registered before the local pointer is
    // given up.
    Tweens::Add(node);
    return Sequence(std::move(node));
}

detail::SequenceNode* Sequence::Editable(const char* what) const {
    auto* sequence = static_cast<detail::SequenceNode*>(Node());
    if (!sequence) return nullptr;  // a handle of a finished sequence is inert, like any other
    if (sequence->IsLocked()) {
        Log::Error(std::string("Sequence: ") + what + " refused, the sequence is playing, nested or gone");
        return nullptr;
    }
    return sequence;
}

std::shared_ptr<detail::TweenNode> Sequence::Adoptable(const detail::SequenceNode& sequence,
                                                       const Tween& tween) const {
    auto node = tween.m_node.lock();
    if (!node) {
        Log::Error("Sequence: a tween that no longer exists cannot be added");
        return nullptr;
    }
    const std::string reason = sequence.RefusalReason(*node);
    if (!reason.empty()) {
        Log::Error("Sequence: tween not added, " + reason);
        return nullptr;
    }
    // This is logged but not refused: SequenceNode::Insert then sets the loop count to 1.
    if (node->IsInfinite()) Log::Error("Sequence: an endless tween plays its cycle once inside a sequence");
    return node;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto* sequence = Editable("Append")) {
        if (auto node = Adoptable(*sequence, tween)) sequence->Append(std::move(node));
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto* sequence = Editable("Join")) {
        if (auto node = Adoptable(*sequence, tween)) sequence->Join(std::move(node));
    }
    return *this;
}

// The time counts from the start of the timeline, and an item reaching past the end lengthens it:
// with 1 s laid out, a tween with a span of 0.5 inserted at 1.5 makes the next Append land at 2.
Sequence& Sequence::Insert(float time, const Tween& tween) {
    if (auto* sequence = Editable("Insert")) {
        if (auto node = Adoptable(*sequence, tween)) sequence->Insert(Seconds(time), std::move(node));
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* sequence = Editable("AppendInterval")) sequence->AppendInterval(Seconds(seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* sequence = Editable("PrependInterval")) sequence->PrependInterval(Seconds(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* sequence = Editable("AppendCallback")) sequence->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    if (auto* sequence = Editable("InsertCallback"))
        sequence->InsertCallback(Seconds(time), std::move(callback));
    return *this;
}

}  // namespace bf
