// Routines: C++20 coroutines that a component starts and owns, for behaviour that waits ("after 1 s, ...").
// A routine is resumed on the main thread in the frame's routine phase (or its end-of-frame phase).
// Destroying or deactivating the owner destroys its routine frames, so their locals unwind and nothing
// resumes into a dead component. Write routines as member functions taking parameters by value, never as
// capturing lambdas (the closure would die before the coroutine).
//
//   Routine Blink(float seconds) { co_await Seconds{seconds}; ... co_await NextFrame{}; ... }
//   StartRoutine(Blink(0.5f));
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace bf {

// What a routine waits for.
struct NextFrame {};
struct EndOfFrame {};
struct Seconds {  // game (scaled) time
    float seconds;
};
struct Realtime {  // unscaled time
    float seconds;
};
struct Until {  // checked once per frame in the routine phase, including the first
    std::function<bool()> predicate;
};

namespace detail {
enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Realtime, Until, Done };
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;  // Seconds/Realtime: clock value at which to resume
    std::function<bool()> predicate;
};
}  // namespace detail

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        detail::RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { wait.kind = detail::WaitKind::Done; }
        void unhandled_exception() {
            error = std::current_exception();
            wait.kind = detail::WaitKind::Done;
        }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(Realtime s);
        std::suspend_always await_transform(Until u);
        // Anything with a cheap `bool IsDone() const` (an HTTP request, an import) can be awaited; the
        // object must outlive the wait.
        template <class T>
        requires requires(const T& t) {
            { t.IsDone() } -> std::convertible_to<bool>;
        }
        std::suspend_always await_transform(const T& awaited) {
            return await_transform(Until{[&awaited] { return awaited.IsDone(); }});
        }
    };

    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Scheduler use: take ownership of the frame.
    std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, {}); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> m_handle;
};

// Returned by Component::StartRoutine; 0 is "no routine".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

}  // namespace bf
