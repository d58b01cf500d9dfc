// Mp3Encoder: PCM to MP3 bytes with libmp3lame, for the content tool and the build's test audio. The output
// carries an Info tag with the encoder delay and padding, which is what lets the decoder play it back
// gaplessly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/PcmData.h"

namespace bf {

class AudioClip;

class Mp3Encoder {
  public:
    enum class Mode { Cbr, Vbr };
    struct Settings {
        Mode mode = Mode::Vbr;
        int bitrateKbps = 192;  // CBR
        int vbrQuality = 2;     // VBR: 0 (best, largest) .. 9
        int effort = 3;         // encoder search: 0 (slowest, best) .. 9
    };

    // Mono or stereo at an MP3 sample rate (8, 11.025, 12, 16, 22.05, 24, 32, 44.1 or 48 kHz). Throws
    // std::invalid_argument for anything else.
    static std::vector<std::uint8_t> Encode(const PcmData& pcm, const Settings& settings);
    static std::vector<std::uint8_t> Encode(const PcmData& pcm) { return Encode(pcm, Settings{}); }
    static std::vector<std::uint8_t> Encode(const AudioClip& clip, const Settings& settings);
};

}  // namespace bf
