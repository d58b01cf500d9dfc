// AudioClip: immutable decoded audio, always stereo at the mixer's 48 kHz, shared by every source that plays
// it. Samples are 16-bit: a three-minute song is about 35 MB instead of 70 MB as float, and nothing the game
// plays needs more resolution than the MP3s it comes from.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/PcmData.h"

namespace bf {

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
    struct Token {};

  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Interleaved stereo 48 kHz samples, taken as they are.
    static ClipPtr FromSamples(std::string name, std::vector<std::int16_t> stereo48k);
    // Any rate and channel count: resampled to 48 kHz once here; mono is duplicated, channels past two
    // dropped.
    static ClipPtr FromPcm(std::string name, const PcmData& pcm);

    const std::string& Name() const { return m_name; }
    std::int64_t Frames() const { return static_cast<std::int64_t>(m_samples.size() / kChannels); }
    double Length() const { return static_cast<double>(Frames()) / kSampleRate; }
    std::span<const std::int16_t> Samples() const { return m_samples; }
    // One sample as -1..1; for analysis and tests, not the mixer's inner loop.
    float Sample(std::int64_t frame, int channel) const {
        return static_cast<float>(m_samples[static_cast<std::size_t>(frame) * kChannels + channel]) *
               (1.0f / 32768.0f);
    }
    // A float copy, for analysis and re-encoding.
    PcmData ToPcm() const;

    static std::int16_t ToInt16(float sample);

    AudioClip(Token, std::string name, std::vector<std::int16_t> samples);

  private:
    std::string m_name;
    std::vector<std::int16_t> m_samples;
};

}  // namespace bf
