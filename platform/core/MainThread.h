// MainThread: callbacks posted from any thread and run on the main thread, once per frame. Background work
// (HTTP completions, service checks) hands its results over here, so component state is only ever touched
// from the frame loop. The queue is process-wide; a posted callback must guard itself against the object it
// serves being gone by the time it runs (hold a Ref or a weak_ptr, never a raw pointer).
#pragma once

#include <cstddef>
#include <functional>

namespace bf {

class Engine;

class MainThread {
  public:
    // Drains the queue in the engine's input phase, every frame. Call on the main thread; installing twice on
    // the same engine adds nothing. The calling thread becomes the main thread.
    static void Install(Engine& engine);

    // Any thread. Runs fn on the main thread at the next drain; callbacks posted while a drain runs
    // (including by the callbacks themselves) wait for the following one, so a callback can re-post itself to
    // poll once per frame.
    static void Post(std::function<void()> fn);

    // Runs the callbacks posted so far, in posting order, and returns how many ran. An exception escaping a
    // callback is logged and the rest still run. Main thread only (the frame hook, and tests without engine).
    static std::size_t Drain();

    static std::size_t Pending();
    // True on the thread that installed the queue (or drained it first).
    static bool IsMainThread();
};

}  // namespace bf
