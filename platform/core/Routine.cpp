// What each wait records in the routine's promise; the engine's scheduler reads it to decide when to resume.
#include "platform/core/Routine.h"

#include "platform/core/Time.h"

namespace bf {
namespace {

// NaN and negative waits end at the next chance; an infinite one never does.
double Duration(float seconds) {
    return seconds > 0 ? seconds : 0.0;
}

}  // namespace

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = {detail::WaitKind::NextFrame, 0, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = {detail::WaitKind::EndOfFrame, 0, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = {detail::WaitKind::Seconds, Time::TimeSinceStart() + Duration(s.seconds), {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Realtime s) {
    wait = {detail::WaitKind::Realtime, Time::Realtime() + Duration(s.seconds), {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Until u) {
    wait = {detail::WaitKind::Until, 0, std::move(u.predicate)};
    return {};
}

}  // namespace bf
