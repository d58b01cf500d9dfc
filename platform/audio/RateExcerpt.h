// RateExcerpt: a stretch of a song rendered at a slower playback rate, for looping one section of it. The
// song's frames are read through its own decoder (a streamed song's playback is not disturbed) and stretched
// by the resampler, so the pitch follows the rate. The linear-phase filter keeps clip frame f exactly on
// song frame from + f × rate, and the clip carries that span, so a source playing it reports song time.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace bf {

class RateExcerpt {
  public:
    static constexpr int kMinPercent = 50;
    static constexpr int kMaxPercent = 100;

    // Song frames [from, to) at `percent` of the normal speed (clamped to kMinPercent..kMaxPercent; the
    // range to the song). Null for an empty range.
    static ClipPtr Make(const AudioClip& song, std::int64_t from, std::int64_t to, int percent);
    // The exact rate a percentage plays at: song frames per clip frame.
    static double Rate(int percent) { return static_cast<double>(Clamp(percent)) / 100.0; }
    static int Clamp(int percent);
};

}  // namespace bf
