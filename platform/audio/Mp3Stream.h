// Mp3Stream: one seekable pass over MP3 bytes, producing interleaved 16-bit stereo at the mixer's 48 kHz.
// libmpg123 decodes gaplessly (time 0 is the first real sample) and libsoxr converts other rates. A seek
// restarts the converter on a frame where the input and output sample grids meet and runs it through a
// pre-roll, so the samples after a seek are the ones a straight pass gives. Not thread-safe: one thread
// owns a stream; several streams may share one ByteSource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bf {

// Random access to compressed bytes; safe to read from several threads at once.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::int64_t Size() const = 0;
    // Copies up to n bytes from `offset`; returns the count (0 at the end or on a read error).
    virtual std::size_t ReadAt(std::int64_t offset, void* dst, std::size_t n) const = 0;

    static std::shared_ptr<const ByteSource> FromMemory(std::vector<std::uint8_t> bytes);
    // Keeps the file open, so a cache that replaces it by rename does not disturb a song playing from it.
    // Only regular files, so a pipe or a device cannot block the caller. Null with `error` set on failure.
    static std::shared_ptr<const ByteSource> FromFile(const std::string& path, std::uintmax_t maxBytes,
                                                      std::string& error);
};

class Mp3Stream {
  public:
    static constexpr double kMaxSeconds = 30.0 * 60.0;

    // Reads the stream's layout (every frame header) for its exact length and fast seeks. Null with
    // `error` set when the bytes hold no MP3 audio or too much of it.
    static std::unique_ptr<Mp3Stream> Open(std::shared_ptr<const ByteSource> source, std::string& error);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Length at 48 kHz: round(source frames × 48000 ÷ source rate).
    std::int64_t Frames() const { return m_frames; }
    int SourceRate() const { return m_rate; }
    // True when the file's Info tag promises more audio than its frames hold.
    bool Truncated() const { return m_tagLength > 0 && m_sourceLength + 1152 < m_tagLength; }
    std::int64_t SourceLength() const { return m_sourceLength; }
    std::int64_t TagLength() const { return m_tagLength; }

    std::int64_t Position() const { return m_position; }
    void Seek(std::int64_t frame);
    // Writes up to `frames` frames (2 samples each); fewer only at the end. -1 when the stream is damaged
    // at this point (Error() says how); the stream then stays failed until the next Seek.
    int Read(std::int16_t* stereo, int frames);
    const std::string& Error() const { return m_error; }
    // Decodes the rest of the input without keeping it, for a full check once every frame was read; false
    // when it is damaged.
    bool CheckRest();

  private:
    struct Impl;
    explicit Mp3Stream(std::unique_ptr<Impl> impl);
    bool Refill();

    std::unique_ptr<Impl> m_impl;
    int m_rate = 0;
    std::int64_t m_frames = 0;
    std::int64_t m_sourceLength = 0;
    std::int64_t m_tagLength = -1;
    std::int64_t m_position = 0;          // next output frame
    std::vector<std::int16_t> m_pending;  // converted frames not handed out yet
    std::size_t m_pendingAt = 0;          // in samples
    std::int64_t m_skip = 0;              // output frames still to drop after a seek's pre-roll
    bool m_inputDone = false;
    bool m_flushed = false;
    std::string m_error;
};

}  // namespace bf
