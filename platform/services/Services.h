// Services: the availability check of the cloud services (remote configuration, analytics). On a desktop
// build both are ours and always present, so the check reports the configured status: Available unless a
// deployment switch or a test says otherwise (SetSimulatedStatus), which is how the unavailable road through
// start-up is exercised.
//
// The check completes on a worker thread, like a platform check that may have to repair something. Callers
// must not touch main-thread state from the callback: post to MainThread instead.
#pragma once

#include <functional>

#include "platform/services/DependencyStatus.h"

namespace bf {

class Services {
  public:
    using CheckCallback = std::function<void(DependencyStatus)>;

    // Runs the check on a worker thread and calls back there, exactly once.
    static void CheckAndFixDependenciesAsync(CheckCallback callback);

    // What the check reports from now on (any thread).
    static void SetSimulatedStatus(DependencyStatus status);
    static DependencyStatus SimulatedStatus();

    // Waits until every check started so far has called back (shutdown, tests).
    static void WaitForChecks();
};

}  // namespace bf
