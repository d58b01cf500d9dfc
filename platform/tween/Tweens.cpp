#include "platform/tween/Tweens.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/TweenNode.h"

namespace bf {

namespace {

// One engine's tweens: they go with their engine, and a new engine starts with none.
struct Registry : EngineState {
    // Tweens taking part in updates, and tweens made since the last update began.
    std::vector<std::shared_ptr<detail::TweenNode>> active;
    std::vector<std::shared_ptr<detail::TweenNode>> pending;
    // Dropped nodes are destroyed from here, outside the lists, so a destructor that reaches the manager
    // never sees a list half-compacted.
    std::vector<std::shared_ptr<detail::TweenNode>> graveyard;
    int depth = 0;  // running updates and kill loops; nodes are only dropped at depth 0
};

// The running engine's tweens; with no engine there are none, and nothing to update or kill.
Registry* Current() {
    return Engine::CurrentState<Registry>();
}

bool Managed(const detail::TweenNode& node) {
    return !node.m_killed && node.IsTopLevel();
}

void CompactList(Registry& r, std::vector<std::shared_ptr<detail::TweenNode>>& list) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Managed(*list[i])) {
            if (kept != i) list[kept] = std::move(list[i]);
            ++kept;
        } else {
            r.graveyard.push_back(std::move(list[i]));
        }
    }
    list.resize(kept);
}

void Collect(Registry& r) {
    if (r.depth > 0) return;
    ++r.depth;
    CompactList(r, r.active);
    CompactList(r, r.pending);
    r.graveyard.clear();
    --r.depth;
}

// Runs fn on every managed node that existed when the loop began, with node removal held off meanwhile.
template <class Fn>
void ForEachManaged(Fn&& fn) {
    Registry* current = Current();
    if (!current) return;
    Registry& r = *current;
    ++r.depth;
    const std::size_t activeCount = r.active.size();
    const std::size_t pendingCount = r.pending.size();
    for (std::size_t i = 0; i < activeCount; ++i) {
        detail::TweenNode* node = r.active[i].get();  // nodes outlive the loop even if the list grows
        if (Managed(*node)) fn(*node);
    }
    for (std::size_t i = 0; i < pendingCount; ++i) {
        detail::TweenNode* node = r.pending[i].get();
        if (Managed(*node)) fn(*node);
    }
    --r.depth;
    Collect(r);
}

}  // namespace

void Tweens::Add(std::shared_ptr<detail::TweenNode> node) {
    // A tween belongs to the engine it was made in; with none running it could never move.
    Engine::Current().State<Registry>().pending.push_back(std::move(node));
}

void Tweens::Update(float scaledDt, float unscaledDt) {
    Registry* current = Current();
    if (!current) return;
    Registry& r = *current;
    ++r.depth;
    for (auto& node : r.pending) r.active.push_back(std::move(node));
    r.pending.clear();
    const std::size_t count = r.active.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenNode* node = r.active[i].get();
        if (!Managed(*node)) continue;
        node->Advance(node->m_realtime ? unscaledDt : scaledDt);
    }
    --r.depth;
    Collect(r);
}

int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int affected = 0;
    ForEachManaged([&](detail::TweenNode& node) {
        if (node.m_target != target) return;
        if (complete) node.Complete();
        node.Kill();
        ++affected;
    });
    return affected;
}

int Tweens::Complete(const void* target) {
    if (!target) return 0;
    int affected = 0;
    ForEachManaged([&](detail::TweenNode& node) {
        if (node.m_target != target || node.IsInfinite()) return;
        node.Complete();
        ++affected;
    });
    return affected;
}

bool Tweens::IsTweening(const void* target) {
    Registry* current = target ? Current() : nullptr;
    if (!current) return false;
    Registry& r = *current;
    for (const auto* list : {&r.active, &r.pending}) {
        for (const auto& node : *list) {
            if (Managed(*node) && node->m_target == target) return true;
        }
    }
    return false;
}

void Tweens::KillAll(bool complete) {
    ForEachManaged([&](detail::TweenNode& node) {
        if (complete) node.Complete();
        node.Kill();
    });
}

int Tweens::Count() {
    Registry* current = Current();
    if (!current) return 0;
    Registry& r = *current;
    int count = 0;
    for (const auto* list : {&r.active, &r.pending}) {
        for (const auto& node : *list) count += Managed(*node) ? 1 : 0;
    }
    return count;
}

}  // namespace bf
