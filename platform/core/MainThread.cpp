/*
 * Any thread appends to one locked queue, and the main thread empties it in batches from a hook
 * that Install adds to the engine's input phase. The same lock guards the identity of the main
 * thread, which is set by Install or, failing that, by the first Drain.
 */
#include "platform/core/MainThread.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bf {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::thread::id owner;
    bool hasOwner = false;
    std::uint64_t installedEngine = 0;
};

// Never destroyed: worker threads may still post while static destructors run at exit.
Queue& State() {
    static Queue* queue = new Queue;
    return *queue;
}

}  // namespace

void MainThread::Install(Engine& engine) {
    auto& q = State();
    {
        std::lock_guard lock(q.mutex);
        q.owner = std::this_thread::get_id();
        q.hasOwner = true;
        // The owner is updated before this check, so a repeated install can still move ownership
        // to the calling thread without adding a second hook.
        if (q.installedEngine == engine.Serial()) return;
        q.installedEngine = engine.Serial();
    }
    engine.AddHook(FramePhase::Input, [] { Drain(); });
}

void MainThread::Post(std::function<void()> fn) {
    // An empty function would throw when called, so it is dropped here.
    if (!fn) return;
    auto& q = State();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(std::move(fn));
}

std::size_t MainThread::Drain() {
    auto& q = State();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        if (!q.hasOwner) {
            q.owner = std::this_thread::get_id();
            q.hasOwner = true;
        }
        // Taking the whole batch under the lock and running it after release lets callbacks call
        // Post without deadlocking; what they post lands in the emptied queue for the next drain.
        batch.swap(q.pending);
    }
    for (auto& fn : batch) {
        // Caught per callback, because the rest of the batch has already left the queue and would
        // be lost.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Main-thread callback failed: ") + e.what());
        } catch (...) {
            Log::Error("Main-thread callback failed");
        }
    }
    return batch.size();
}

std::size_t MainThread::Pending() {
    auto& q = State();
    std::lock_guard lock(q.mutex);
    return q.pending.size();
}

bool MainThread::IsMainThread() {
    auto& q = State();
    std::lock_guard lock(q.mutex);
    return q.hasOwner && q.owner == std::this_thread::get_id();
}

}  // namespace bf
