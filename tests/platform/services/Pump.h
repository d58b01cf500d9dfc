// Helpers for service tests without an engine: the main-thread queue is drained by hand, like a frame loop.
#pragma once

#include <functional>

#include "platform/core/MainThread.h"
#include "tests/support/TestHttpServer.h"

namespace bf::test {

// Drains the main-thread queue about once a millisecond until done() holds; false when the bound ran out.
inline bool PumpUntil(const std::function<bool()>& done) {
    return TestHttpServer::PollUntil([&] {
        MainThread::Drain();
        return done();
    });
}

}  // namespace bf::test
