// SpscQueue: a fixed-capacity ring for exactly one producer thread and one consumer thread. The mixer's
// command channel uses it so the audio callback never takes a lock the main thread might hold.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace bf {

template <class T, std::size_t Capacity>
class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

  public:
    // Producer side. False when the ring is full; the item is not taken.
    bool TryPush(const T& item) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity) return false;
        m_items[tail & (Capacity - 1)] = item;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    std::optional<T> TryPop() {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire)) return std::nullopt;
        T item = m_items[head & (Capacity - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return item;
    }

    // Approximate from any thread; exact from either end when the other end is idle.
    std::size_t Size() const {
        return m_tail.load(std::memory_order_acquire) - m_head.load(std::memory_order_acquire);
    }

  private:
    std::array<T, Capacity> m_items{};
    // Separate cache lines so producer and consumer do not bounce one line between cores.
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

}  // namespace bf
