// OnsetDetection: the analysis behind RhythmAnalyzer, one function per method. Each reads the clip as mono
// blocks in time order, so progress, cancellation and the initial-length report work the same for both.
#pragma once

#include "platform/services/RhythmAnalyzer.h"

namespace bf {

class OnsetDetection {
  public:
    using Hooks = RhythmAnalyzer::Hooks;

    static RhythmAnalysis LibraryDefault(const AudioClip& clip, const Hooks& hooks);
    static RhythmAnalysis Charting(const AudioClip& clip, const Hooks& hooks);
};

}  // namespace bf
