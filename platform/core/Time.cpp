#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace bf {
namespace {

// The running engine's clock; without an engine the clock reads as frame 0 at scale 1 and does not move.
struct Clock : EngineState {
    float delta = 0;
    float unscaledDelta = 0;
    double time = 0;
    double realtime = 0;
    std::int64_t frames = 0;
    float scale = 1;
};

const Clock kStopped;

const Clock& Read() {
    const Clock* clock = Engine::CurrentState<Clock>();
    return clock ? *clock : kStopped;
}

// A broken frame time (negative, NaN, infinite) must not poison every clock after it.
float Sanitized(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

}  // namespace

float Time::DeltaTime() {
    return Read().delta;
}
float Time::UnscaledDeltaTime() {
    return Read().unscaledDelta;
}
double Time::TimeSinceStart() {
    return Read().time;
}
double Time::Realtime() {
    return Read().realtime;
}
std::int64_t Time::FrameCount() {
    return Read().frames;
}
float Time::TimeScale() {
    return Read().scale;
}
void Time::SetTimeScale(float scale) {
    if (Clock* c = Engine::CurrentState<Clock>()) c->scale = Sanitized(scale);
}

void Time::Advance(float unscaledDt) {
    Clock* c = Engine::CurrentState<Clock>();
    if (!c) return;
    c->unscaledDelta = Sanitized(unscaledDt);
    c->delta = c->unscaledDelta * c->scale;
    c->time += c->delta;
    c->realtime += c->unscaledDelta;
    ++c->frames;
}

void Time::Reset() {
    if (Clock* c = Engine::CurrentState<Clock>()) *c = Clock{};
}

}  // namespace bf
