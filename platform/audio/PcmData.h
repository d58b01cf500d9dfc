// PcmData: a plain buffer of interleaved float samples at any rate and channel count. It is the working
// format of the synthesiser, the encoder and the decoder before audio becomes an immutable AudioClip.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf {

struct PcmData {
    int sampleRate = 48000;
    int channels = 2;
    std::vector<float> samples;  // interleaved, nominally -1..1

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
    float& At(std::size_t frame, int channel) { return samples[frame * channels + channel]; }
    float At(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }

    static PcmData Silence(double seconds, int sampleRate = 48000, int channels = 2) {
        PcmData pcm;
        pcm.sampleRate = sampleRate;
        pcm.channels = channels;
        const auto frames = static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
        pcm.samples.assign(frames * static_cast<std::size_t>(channels), 0.0f);
        return pcm;
    }
};

}  // namespace bf
