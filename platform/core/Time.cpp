#include "platform/core/Time.h"

#include <cmath>

namespace bf {
namespace {

struct Clock {
    float delta = 0;
    float unscaledDelta = 0;
    double time = 0;
    double realtime = 0;
    std::int64_t frames = 0;
    float scale = 1;
};

Clock& State() {
    static Clock clock;
    return clock;
}

// A broken frame time (negative, NaN, infinite) must not poison every clock after it.
float Sanitized(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

}  // namespace

float Time::DeltaTime() {
    return State().delta;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDelta;
}
double Time::TimeSinceStart() {
    return State().time;
}
double Time::Realtime() {
    return State().realtime;
}
std::int64_t Time::FrameCount() {
    return State().frames;
}
float Time::TimeScale() {
    return State().scale;
}
void Time::SetTimeScale(float scale) {
    State().scale = Sanitized(scale);
}

void Time::Advance(float unscaledDt) {
    auto& c = State();
    c.unscaledDelta = Sanitized(unscaledDt);
    c.delta = c.unscaledDelta * c.scale;
    c.time += c.delta;
    c.realtime += c.unscaledDelta;
    ++c.frames;
}

void Time::Reset() {
    State() = Clock{};
}

}  // namespace bf
