// OnsetDetection: the analysis behind RhythmAnalyzer, one function per method. Each reads a mono signal in
// blocks in time order, so progress, cancellation and the initial-length report work the same for both.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Handle.h"
#include "platform/audio/PcmData.h"
#include "platform/services/RhythmAnalyzer.h"

namespace bf {

// Mono samples read in blocks: a clip's channels mixed (at its 48 kHz, or averaged down to 24 kHz), decoded
// mono PCM as it is, or an MP3 file decoded as it is read. Reads past the end are silence. A clip is read
// through its reader, so a streamed song is decoded as the analysis goes, by a decoder of its own, and never
// held whole; a file likewise, so an analysis' memory does not grow with the song.
class MonoSignal {
  public:
    static MonoSignal FromClip(const AudioClip& clip, bool halfRate);
    // Reads `mono`, which must outlive the signal.
    static MonoSignal FromPcm(const PcmData& mono);
    // Mono at the file's rate or half of it, read in time order. An invalid signal (Rate() 0) with `error`
    // set when the file holds no MP3 audio or more than the longest song.
    static MonoSignal FromFile(const std::string& path, bool halfRate, std::string& error);
    // Set once a file's stream turned out damaged, cut short or too long; what was read before stands.
    const std::string& Error() const { return m_error; }

    int Rate() const { return m_rate; }
    std::int64_t Frames() const { return m_frames; }
    void Read(std::int64_t start, float* out, std::size_t count);

  private:
    bool Refill();

    std::unique_ptr<AudioClip::Reader> m_clip;
    std::unique_ptr<Mp3Handle> m_mp3;
    std::vector<float> m_block;  // decoded and not yet read
    std::size_t m_blockAt = 0, m_blockEnd = 0;
    std::int64_t m_next = 0;  // the frame m_block[m_blockAt] holds
    std::int64_t m_decoded = 0;
    bool m_ended = false;
    std::string m_error;
    std::string m_path;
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
