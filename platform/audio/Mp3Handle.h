// Mp3Handle: libmpg123 opened on a ByteSource and checked, the one decoder setup behind the mixer's stream
// and the analysis decode. Quiet and gapless (time 0 is the first real sample), at the file's own rate or
// half of it, in one fixed sample form: 16-bit stereo for playback, or float mono for analysis.
#pragma once

#include <mpg123.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mp3Stream.h"

namespace bf {

struct Mp3Output {
    int channels = 2;  // 2: a mono file is doubled; 1: the channels are mixed
    int encoding = MPG123_ENC_SIGNED_16;
    bool halfRate = false;  // mpg123 decodes at half the rate, skipping half the synthesis work
    long preframes = -1;    // frames decoded unheard ahead of a seek target; -1 keeps mpg123's default
};

class Mp3Handle {
  public:
    // Null with `error` set when the bytes hold no MP3 audio mpg123 can give in `output`'s form.
    static std::unique_ptr<Mp3Handle> Open(std::shared_ptr<const ByteSource> source, const Mp3Output& output,
                                           std::string& error);
    ~Mp3Handle();
    Mp3Handle(const Mp3Handle&) = delete;
    Mp3Handle& operator=(const Mp3Handle&) = delete;

    mpg123_handle* Get() const { return m_mh; }
    // The output rate: the file's, or half of it.
    long Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // Output frames the file's Info tag promises, or -1 without one.
    std::int64_t TagLength() const { return m_tagLength; }

    // Decodes up to `bytes` into `buffer`. Returns the frames written and sets `ended` after the last one;
    // -1 with `error` set when the stream is damaged or changes format.
    long Read(void* buffer, std::size_t bytes, bool& ended, std::string& error);

  private:
    struct Source {
        std::shared_ptr<const ByteSource> bytes;
        std::int64_t position = 0;
        // The decoder reads a frame header and a frame at a time (scanning a 3-minute song is some 14,000
        // reads): small reads are served from a window of the bytes read ahead.
        std::vector<std::uint8_t> window;
        std::int64_t windowAt = 0;
        std::size_t windowLength = 0;
    };
    Mp3Handle() = default;

    Source m_source;  // mpg123 keeps its address, so the handle never moves
    mpg123_handle* m_mh = nullptr;
    long m_rate = 0;
    int m_channels = 0;
    std::size_t m_frameBytes = 1;
    std::int64_t m_tagLength = -1;
};

}  // namespace bf
