// SongRenderer: a Score to finished stereo audio at 48 kHz (the mixer's rate, so nothing is resampled on
// load). Each track renders into its own stem, is darkened, ducked under the kick, panned and sent to the
// shared echo and reverb; the sum goes through the master bus. Same score, same samples.
#pragma once

#include <vector>

#include "content/Score.h"
#include "platform/audio/PcmData.h"

namespace bf {

class SongRenderer {
  public:
    static constexpr int kSampleRate = 48000;

    static PcmData Render(const Score& score);

  private:
    // Gain per frame that dips under every kick note and recovers, for tracks with a duck amount.
    static std::vector<float> DuckCurve(const Score& score, std::size_t frames);
    static PcmData RenderStem(const Score& score, std::size_t trackIndex, std::size_t frames);
};

}  // namespace bf
