// AudioDevice: where the mixer's output goes. The SDL device pulls blocks from its own thread; the null
// device renders on the main thread, exactly one frame's worth per game frame, for headless runs and tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace bf {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    virtual bool IsNull() const = 0;
    // Frames already handed over but not yet heard; the song clock subtracts them.
    virtual int LatencyFrames() const = 0;
    // Keeps the callback out while the main thread works on the mixer directly.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The output the player hears, as the system names it (it may change while the device is open).
    virtual std::string Name() const = 0;

    static std::int64_t NowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace bf
