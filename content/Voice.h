// Voice: renders one score note of one instrument, adding it into a stereo stem. Every random choice (noise,
// the phases of unison voices) comes from the seed, so the same note renders to the same samples.
#pragma once

#include <cstdint>

#include "content/Instrument.h"
#include "content/Score.h"
#include "platform/audio/PcmData.h"

namespace bf {

class Voice {
  public:
    // start and length in seconds (the note's length after swing); the instrument's release or decay may
    // ring on past the length, clipped at the end of the stem.
    static void Render(const Instrument& instrument, const ScoreNote& note, double start, double length,
                       PcmData& stem, std::uint32_t seed);

    static double Frequency(int midiPitch);
};

}  // namespace bf
