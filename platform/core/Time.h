// Time: the frame clock every system reads, the current engine's own. The engine advances it once per frame;
// the values stay fixed for the whole frame. Scaled time stops at TimeScale 0; unscaled (real) time never
// does. A new engine starts at frame 0 and scale 1; with no engine running the clock stands still.
#pragma once

#include <cstdint>

namespace bf {

class Time {
  public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr float kFixedFrameTime = 1.0f / kTargetFrameRate;

    static float DeltaTime();          // scaled seconds of this frame
    static float UnscaledDeltaTime();  // real seconds of this frame
    static double TimeSinceStart();    // scaled seconds since the engine started
    static double Realtime();          // unscaled seconds since the engine started
    static std::int64_t FrameCount();  // frames begun since the engine started
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0

    // Engine use: begin a frame that lasted unscaledDt real seconds.
    static void Advance(float unscaledDt);
    // Back to frame 0, scale 1.
    static void Reset();
};

}  // namespace bf
