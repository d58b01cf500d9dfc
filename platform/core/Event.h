// Event<Args...>: a multicast callback list whose subscriptions are RAII handles. Whoever owns an event
// invokes it; everyone else subscribes and keeps the Subscription as a member, so a destroyed listener is
// never called. Dispatch tolerates handlers that subscribe or unsubscribe (themselves or others) while it
// runs, and does not allocate: removed slots are emptied and compacted once the outermost dispatch returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace bf {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id)
        : m_state(std::move(state)), m_id(id) {}
    Subscription(Subscription&& o) noexcept : m_state(std::move(o.m_state)), m_id(std::exchange(o.m_id, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            m_state = std::move(o.m_state);
            m_id = std::exchange(o.m_id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto s = m_state.lock()) s->Unsubscribe(m_id);
        m_state.reset();
        m_id = 0;
    }
    bool Active() const { return m_id != 0 && !m_state.expired(); }

  private:
    std::weak_ptr<detail::EventStateBase> m_state;
    std::uint64_t m_id = 0;
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : m_state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler fn) {
        auto& s = *m_state;
        const std::uint64_t id = ++s.nextId;
        s.slots.push_back({id, std::move(fn)});
        return Subscription(m_state, id);
    }

    // Handlers added during dispatch first run on the next Invoke; handlers removed during it are skipped.
    void Invoke(Args... args) const {
        // A handler may destroy the event's owner; the state lives until this dispatch has unwound.
        const std::shared_ptr<State> keep = m_state;
        auto& s = *keep;
        const std::size_t count = s.slots.size();
        ++s.depth;
        for (std::size_t i = 0; i < count; ++i) {
            if (s.slots[i].id != 0) {
                auto& fn = s.slots[i].fn;
                fn(args...);
            }
        }
        if (--s.depth == 0 && s.dirty) s.Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (auto& slot : m_state->slots) n += slot.id != 0;
        return n;
    }
    bool HasSubscribers() const { return SubscriberCount() > 0; }

  private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
    };
    struct State final : detail::EventStateBase {
        std::deque<Slot> slots;  // a deque: subscribing during dispatch must not move the running handler
        std::uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;

        void Unsubscribe(std::uint64_t id) override {
            for (auto& slot : slots) {
                if (slot.id == id) {
                    slot.id = 0;
                    // The handler may be the one running now: keep its closure alive until compaction.
                    if (depth == 0) {
                        Compact();
                    } else {
                        dirty = true;
                    }
                    return;
                }
            }
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
            dirty = false;
        }
    };
    std::shared_ptr<State> m_state;
};

}  // namespace bf
