// NullAudioDevice: renders the mix on the main thread when told how much time passed, carrying the fraction
// of a frame, so the song clock of a headless run follows the game clock sample for sample. Keeps the last
// block and, on request, everything rendered, so tests can listen to the output.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace bf {

class Mixer;

class NullAudioDevice final : public AudioDevice {
  public:
    static constexpr std::size_t kMaxCaptureFrames =
        48000 * 600;  // ten minutes, a guard against runaway tests

    explicit NullAudioDevice(Mixer& mixer) : m_mixer(mixer) {}

    bool IsNull() const override { return true; }
    int LatencyFrames() const override { return 0; }
    void Lock() override {}
    void Unlock() override {}
    std::string Name() const override { return "null"; }

    // Renders round(total seconds × 48000) frames minus those already rendered. Returns the frames rendered.
    int Advance(double seconds);
    std::int64_t FramesRendered() const { return m_rendered; }

    const std::vector<float>& LastBlock() const { return m_block; }
    void SetCapture(bool on);
    std::vector<float> TakeCapture();

  private:
    Mixer& m_mixer;
    double m_carry = 0.0;  // fraction of a frame not rendered yet
    std::int64_t m_rendered = 0;
    std::vector<float> m_block;
    bool m_capturing = false;
    std::vector<float> m_capture;
};

}  // namespace bf
