// Mp3Decoder: MP3 bytes to an AudioClip with libmpg123, gapless (the encoder's delay and padding are cut, so
// time 0 is the first real sample) and resampled to 48 kHz on the fly. Bad input fails with a reason instead
// of hanging or producing a half clip: missing or unreadable files, non-MP3 data, streams that break off
// early.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace bf {

struct DecodeResult {
    ClipPtr clip;       // null on failure
    std::string error;  // empty on success
    bool Ok() const { return clip != nullptr; }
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
};

}  // namespace bf
