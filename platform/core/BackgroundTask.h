// BackgroundTask: one piece of work on a thread of its own, for work too long for a frame (reading and
// storing a large catalogue). The main thread polls IsDone() once per frame, a single atomic load, and then
// takes the result. Destroying an unfinished task waits for it, so the work never outlives what it uses.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace bf {

template <class T>
class BackgroundTask {
  public:
    explicit BackgroundTask(std::function<T()> work) : m_state(std::make_shared<State>()) {
        m_thread = std::thread([state = m_state, work = std::move(work)] {
            state->result.emplace(work());
            state->done.store(true, std::memory_order_release);
        });
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() {
        if (m_thread.joinable()) m_thread.join();
    }

    bool IsDone() const { return m_state->done.load(std::memory_order_acquire); }
    // Only once IsDone().
    T Take() {
        if (m_thread.joinable()) m_thread.join();
        return std::move(*m_state->result);
    }

  private:
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> result;
    };
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}  // namespace bf
