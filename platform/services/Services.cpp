#include "platform/services/Services.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace bf {
namespace {

struct CheckState {
    std::atomic<DependencyStatus> status{DependencyStatus::Available};
    std::mutex mutex;
    // Joined by the next check, by WaitForChecks and at exit, so no check thread is ever left detached.
    std::vector<std::jthread> workers;
};

CheckState& State() {
    static CheckState state;
    return state;
}

void RunCheck(const Services::CheckCallback& callback) {
    const DependencyStatus status = State().status.load();
    try {
        callback(status);
    } catch (const std::exception& e) {
        Log::Error(std::string("Service check callback failed: ") + e.what());
    } catch (...) {
        Log::Error("Service check callback failed");
    }
}

// Every worker but the calling one (a callback that starts another check must not join itself).
std::vector<std::jthread> TakeJoinable(std::vector<std::jthread>& workers) {
    std::vector<std::jthread> taken;
    std::vector<std::jthread> kept;
    for (auto& worker : workers) {
        (worker.get_id() == std::this_thread::get_id() ? kept : taken).push_back(std::move(worker));
    }
    workers = std::move(kept);
    return taken;
}

}  // namespace

void Services::CheckAndFixDependenciesAsync(CheckCallback callback) {
    auto& s = State();
    // Declared before the lock, so the earlier threads are joined after it is released.
    std::vector<std::jthread> finished;
    std::lock_guard lock(s.mutex);
    finished = TakeJoinable(s.workers);
    s.workers.emplace_back([cb = std::move(callback)] {
        if (cb) RunCheck(cb);
    });
}

void Services::SetSimulatedStatus(DependencyStatus status) {
    State().status.store(status);
}

DependencyStatus Services::SimulatedStatus() {
    return State().status.load();
}

void Services::WaitForChecks() {
    auto& s = State();
    std::vector<std::jthread> workers;
    {
        std::lock_guard lock(s.mutex);
        workers = TakeJoinable(s.workers);
    }
    workers.clear();  // joins
}

}  // namespace bf
