// AudioStream: the playing side of a clip kept as compressed bytes. A worker of its own decodes the blocks
// just ahead of every reader (a mixer voice) into a small direct-mapped cache of 48 kHz stereo; the mixer
// copies frames out under a sequence check, never locking or allocating. A block not decoded in time plays
// as silence while the reader's position, and with it the song clock, runs on; on the null device the
// mixer waits for it instead, so a headless run hears exactly the decoded song.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bf {

class ByteSource;
class Mp3Stream;

class AudioStream {
  public:
    static constexpr int kBlockFrames = 4096;  // 85 ms
    static constexpr int kSlots = 64;          // 5.5 s of cache, 1 MiB
    static constexpr int kAheadBlocks = 24;    // decoded ahead of each reader: 2 s
    static constexpr int kHintBlocks = 8;      // decoded at a position playback is about to start from
    static constexpr int kPrefillBlocks = 6;   // decoded before the stream is handed out
    static constexpr int kMaxReaders = 8;

    // Decodes the first kPrefillBlocks on the calling thread, then starts the worker.
    AudioStream(std::shared_ptr<const ByteSource> source, std::unique_ptr<Mp3Stream> decoder);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    std::int64_t Frames() const { return m_frames; }

    // Main thread: playback is about to start at `frame`; the worker decodes there at once.
    void Prefetch(std::int64_t frame);

    // Mixer: a reader announces where it plays so the worker keeps the blocks ahead of it. -1 when all
    // reader slots are taken (the reader still plays what happens to be decoded).
    int AcquireReader(std::int64_t frame);
    void MoveReader(int reader, std::int64_t frame);
    void ReleaseReader(int reader);

    // Copies frames [frame, frame + n) into `stereo`; the span must lie within one block (see
    // BlockRemaining). False, with silence written, when that block is not decoded; `wait` waits for it.
    bool Read(std::int64_t frame, int n, std::int16_t* stereo, bool wait);
    static int BlockRemaining(std::int64_t frame) {
        return kBlockFrames - static_cast<int>(frame % kBlockFrames);
    }

    // The whole clip in one buffer, decoded by a second decoder, for analysis and re-encoding.
    std::vector<std::int16_t> DecodeAll() const;
    // A decoder of the same bytes for a reader of its own; null if they no longer open.
    std::unique_ptr<Mp3Stream> OpenDecoder() const;

  private:
    struct Slot {
        std::atomic<std::int64_t> block{-1};  // -1 while empty or being written
        std::array<std::int16_t, static_cast<std::size_t>(kBlockFrames) * 2> samples{};
    };

    void Work();
    bool Step();
    bool Missing(std::int64_t block) const;
    bool Wanted(std::int64_t block) const;
    bool Fill(std::int64_t block);
    std::int64_t Wrap(std::int64_t block) const;
    void Kick();

    std::shared_ptr<const ByteSource> m_source;
    std::unique_ptr<Mp3Stream> m_decoder;  // worker only
    std::int64_t m_frames = 0;
    std::int64_t m_blocks = 0;
    std::vector<Slot> m_slots;
    std::array<std::atomic<std::int64_t>, kMaxReaders> m_readers;
    std::atomic<std::int64_t> m_hint{0};
    std::atomic<std::int64_t> m_urgent{-1};  // a block a waiting reader needs first
    std::atomic<int> m_waiters{0};
    bool m_failed = false;  // worker only: a damaged spot was reported once

    std::mutex m_mutex;
    std::condition_variable m_wake;    // worker: work may be waiting
    std::condition_variable m_filled;  // readers on the null device: a block was decoded
    bool m_kicked = false;             // guarded by m_mutex
    bool m_stop = false;               // guarded by m_mutex
    std::thread m_worker;
};

}  // namespace bf
