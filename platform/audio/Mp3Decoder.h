// Mp3Decoder: MP3 files and bytes to AudioClips, gapless (the encoder's delay and padding are cut, so time 0
// is the first real sample) at 48 kHz. Decode gives a clip held as samples, for tools, tests and analysis;
// Stream gives one that keeps the compressed bytes and decodes just ahead of playback, for songs;
// DecodeFileMono gives analysis plain mono samples at the file's rate or half of it, and DecodeFileStereo
// the decoder's own 16-bit stereo at the file's rate, for tools that need no 48 kHz copy. Bad input
// fails with a reason instead of hanging or producing a half clip: missing or unreadable files, non-MP3
// data, streams that break off early.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmData.h"

namespace bf {

struct DecodeResult {
    ClipPtr clip;       // null on failure
    std::string error;  // empty on success
    bool Ok() const { return clip != nullptr; }
};

// Mono samples for analysis, at the file's own rate or half of it.
struct MonoDecodeResult {
    PcmData pcm;        // one channel; empty on failure
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
};

// Interleaved 16-bit stereo at the file's own rate, as the MP3 decoder gives it.
struct StereoDecodeResult {
    std::vector<std::int16_t> samples;  // empty on failure
    int sampleRate = 0;
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
    std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

class Mp3Decoder {
  public:
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
    static constexpr double kMaxSeconds = 30.0 * 60.0;

    // The clip is named after the file (without folder and extension). Only regular files are read, so a
    // path naming a pipe or a device cannot block the caller.
    static DecodeResult DecodeFile(const std::string& path, const std::atomic<bool>* cancel = nullptr);
    static DecodeResult DecodeMemory(std::span<const std::uint8_t> bytes, std::string name,
                                     const std::atomic<bool>* cancel = nullptr);
    // The channels mixed to mono and not resampled (halfRate: decoded at half the file's rate), for analysis
    // that needs neither stereo nor 48 kHz; the same checks as DecodeFile.
    static MonoDecodeResult DecodeFileMono(const std::string& path, bool halfRate,
                                           const std::atomic<bool>* cancel = nullptr);
    // Stereo (a mono file doubled) at the file's own rate, one pass with no conversion: the cheapest whole
    // decode, for what reads the samples without playing them. The same checks as DecodeFile.
    static StereoDecodeResult DecodeFileStereo(const std::string& path,
                                               const std::atomic<bool>* cancel = nullptr);

    // A streamed clip of the file, which stays open while the clip lives. Reads every frame header (the
    // exact length, a file cut short is refused) and decodes the first half second; the rest is decoded
    // while it plays, so opening takes milliseconds whatever the song's length.
    static DecodeResult StreamFile(const std::string& path);
    static DecodeResult StreamMemory(std::vector<std::uint8_t> bytes, std::string name);
};

}  // namespace bf
