// SdlAudioDevice: the real output. SDL calls the mixer from its audio thread for blocks of at most 512 frames
// of 48 kHz float stereo; SDL converts to whatever the hardware wants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace bf {

class Mixer;

class SdlAudioDevice final : public AudioDevice {
  public:
    static constexpr int kBufferFrames = 512;

    // Null with `error` set when SDL has no usable device.
    static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, std::string& error);
    ~SdlAudioDevice() override;

    bool IsNull() const override { return false; }
    int LatencyFrames() const override { return m_latencyFrames; }
    void Lock() override;
    void Unlock() override;
    std::string Name() const override;
    // SDL's id of the open device, as its removal event names it.
    std::uint32_t Id() const { return m_device; }

  private:
    SdlAudioDevice(Mixer& mixer) : m_mixer(mixer) {}
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    Mixer& m_mixer;
    std::uint32_t m_device = 0;
    int m_latencyFrames = 0;
};

}  // namespace bf
