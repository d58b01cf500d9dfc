// PingPongDelay: a tempo-synced echo that bounces between left and right, darker with every repeat. Run over
// a whole send bus; the bus is replaced by the echoes alone.
#pragma once

#include "platform/audio/PcmData.h"

namespace bf {

class PingPongDelay {
  public:
    static void Process(PcmData& bus, double delaySeconds, double feedback = 0.38, double dampHz = 3500.0);
};

}  // namespace bf
