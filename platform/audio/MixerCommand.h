// MixerCommand: one instruction from the main thread to the mixer. Plain data, so it can cross the lock-free
// queue by copy; clips travel as raw pointers that the main thread keeps alive until the mixer is done with
// them.
#pragma once

#include <cstdint>

namespace bf {

class AudioClip;

struct MixerCommand {
    enum class Type : std::uint8_t {
        Start,      // voice, clip, position, flag = loop, value = volume, serial
        Stop,       // voice, flag = one-shots too, serial
        Pause,      // voice, serial
        Resume,     // voice, serial
        Seek,       // voice, position, serial
        SetLoop,    // voice, flag
        SetVolume,  // voice, value
        OneShot,    // voice, slot, clip, value = volume scale, serial (of the slot use)
        Release,    // voice: stop everything, the handle is gone
    };

    Type type = Type::Stop;
    bool flag = false;
    std::uint16_t voice = 0;
    std::uint16_t slot = 0;
    std::uint32_t serial = 0;
    float value = 0.0f;
    std::int64_t position = 0;
    const AudioClip* clip = nullptr;
};

}  // namespace bf
