// Reverb: a small stereo room (parallel damped combs into series all-passes), run over a whole send bus at
// once. It gives leads and pads the space that makes a synth mix sound finished rather than dry.
#pragma once

#include "platform/audio/PcmData.h"

namespace bf {

class Reverb {
  public:
    // roomSize 0..1 (feedback of the combs), damping 0..1 (how fast the highs die).
    static void Process(PcmData& bus, double roomSize = 0.82, double damping = 0.3);
};

}  // namespace bf
