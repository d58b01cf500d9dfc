// OnsetDetection: the analysis behind RhythmAnalyzer, one function per method. Each reads a mono signal in
// blocks in time order, so progress, cancellation and the initial-length report work the same for both.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmData.h"
#include "platform/services/RhythmAnalyzer.h"

namespace bf {

// Mono samples read in blocks: a clip's channels mixed (at its 48 kHz, or averaged down to 24 kHz), or
// decoded mono PCM as it is. Reads past the end are silence. A clip is read through its reader, so a
// streamed song is decoded as the analysis goes, by a decoder of its own, and never held whole.
class MonoSignal {
  public:
    static MonoSignal FromClip(const AudioClip& clip, bool halfRate);
    // Reads `mono`, which must outlive the signal.
    static MonoSignal FromPcm(const PcmData& mono);

    int Rate() const { return m_rate; }
    std::int64_t Frames() const { return m_frames; }
    void Read(std::int64_t start, float* out, std::size_t count);

  private:
    std::unique_ptr<AudioClip::Reader> m_clip;
    std::vector<std::int16_t> m_stereo;  // the clip's frames of one read
    std::span<const float> m_mono;       // or decoded mono
    bool m_halfRate = false;
    int m_rate = 0;
    std::int64_t m_frames = 0;
};

class OnsetDetection {
  public:
    using Hooks = RhythmAnalyzer::Hooks;

    static RhythmAnalysis LibraryDefault(MonoSignal& signal, const Hooks& hooks);
    static RhythmAnalysis Charting(MonoSignal& signal, const Hooks& hooks);
};

}  // namespace bf
