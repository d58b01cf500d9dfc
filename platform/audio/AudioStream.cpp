#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/audio/Mp3Stream.h"
#include "platform/core/Log.h"

namespace bf {

namespace {
constexpr std::int64_t kFree = INT64_MIN;
// How often the worker looks for work unasked: readers move on the audio thread, which must not wake it.
// Without readers it looks rarely; a Prefetch, which comes before every start and seek, wakes it at once.
constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kIdlePoll = std::chrono::milliseconds(100);
// A waiting reader gives up after this, so a stuck decoder cannot hang a headless run.
constexpr auto kWaitLimit = std::chrono::seconds(5);
}  // namespace

AudioStream::AudioStream(std::shared_ptr<const ByteSource> source, std::unique_ptr<Mp3Stream> decoder)
    : m_source(std::move(source)), m_decoder(std::move(decoder)), m_slots(kSlots) {
    m_frames = m_decoder->Frames();
    m_blocks = (m_frames + kBlockFrames - 1) / kBlockFrames;
    for (auto& r : m_readers) r.store(kFree, std::memory_order_relaxed);
    for (std::int64_t b = 0; b < std::min<std::int64_t>(kPrefillBlocks, m_blocks); ++b) Fill(b);
    m_worker = std::thread([this] { Work(); });
}

AudioStream::~AudioStream() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void AudioStream::Kick() {
    {
        std::lock_guard lock(m_mutex);
        m_kicked = true;
    }
    m_wake.notify_one();
}

void AudioStream::Prefetch(std::int64_t frame) {
    m_hint.store(std::clamp<std::int64_t>(frame, 0, m_frames), std::memory_order_relaxed);
    Kick();
}

int AudioStream::AcquireReader(std::int64_t frame) {
    for (int i = 0; i < kMaxReaders; ++i) {
        std::int64_t expected = kFree;
        if (m_readers[i].compare_exchange_strong(expected, frame, std::memory_order_relaxed)) return i;
    }
    return -1;
}

void AudioStream::MoveReader(int reader, std::int64_t frame) {
    if (reader >= 0) m_readers[reader].store(frame, std::memory_order_relaxed);
}

void AudioStream::ReleaseReader(int reader) {
    if (reader >= 0) m_readers[reader].store(kFree, std::memory_order_relaxed);
}

bool AudioStream::Read(std::int64_t frame, int n, std::int16_t* stereo, bool wait) {
    const std::int64_t block = frame / kBlockFrames;
    Slot& slot = m_slots[static_cast<std::size_t>(block % kSlots)];
    const std::size_t offset = static_cast<std::size_t>(frame % kBlockFrames) * 2;
    const auto bytes = static_cast<std::size_t>(n) * 2 * sizeof(std::int16_t);
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    for (;;) {
        // Sequence check: the copy counts only if the slot held this block before and after it. The second
        // look is a read-modify-write, whose release half keeps the copy's loads ahead of it.
        if (slot.block.load(std::memory_order_acquire) == block) {
            std::memcpy(stereo, slot.samples.data() + offset, bytes);
            if (slot.block.fetch_add(0, std::memory_order_acq_rel) == block) return true;
        }
        if (!wait || std::chrono::steady_clock::now() > deadline) break;
        m_waiters.fetch_add(1, std::memory_order_relaxed);
        m_urgent.store(block, std::memory_order_relaxed);
        {
            std::unique_lock lock(m_mutex);
            m_kicked = true;
            m_wake.notify_one();
            m_filled.wait_for(lock, std::chrono::milliseconds(50),
                              [&] { return slot.block.load(std::memory_order_acquire) == block; });
        }
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
    }
    std::memset(stereo, 0, bytes);
    return false;
}

std::int64_t AudioStream::Wrap(std::int64_t block) const {
    // Readers near the end look ahead into the start: a looping or restarted song begins decoded.
    return m_blocks > 0 ? block % m_blocks : 0;
}

bool AudioStream::Missing(std::int64_t block) const {
    return m_slots[static_cast<std::size_t>(block % kSlots)].block.load(std::memory_order_relaxed) != block;
}

bool AudioStream::Wanted(std::int64_t block) const {
    // In some reader's window: from the block before it (a reader may still be finishing it) to its
    // look-ahead.
    for (const auto& r : m_readers) {
        const std::int64_t at = r.load(std::memory_order_relaxed);
        if (at == kFree) continue;
        const std::int64_t first = Wrap(at / kBlockFrames + m_blocks - 1);
        const std::int64_t distance = (block - first + m_blocks) % m_blocks;
        if (distance <= kAheadBlocks + 1) return true;
    }
    return false;
}

bool AudioStream::Step() {
    if (m_blocks == 0) return false;
    // The block a waiting reader needs comes first, then each reader's nearest missing block, then the
    // start hint. A slot is taken over only from a block no reader wants, so two readers whose windows
    // share slots cannot make the worker decode the same blocks over and over.
    const std::int64_t urgent = m_urgent.exchange(-1, std::memory_order_relaxed);
    if (urgent >= 0 && urgent < m_blocks && Missing(urgent)) return Fill(urgent);
    std::array<std::int64_t, kMaxReaders> at{};
    int count = 0;
    for (const auto& r : m_readers) {
        const std::int64_t frame = r.load(std::memory_order_relaxed);
        if (frame != kFree) at[count++] = std::clamp<std::int64_t>(frame, 0, m_frames) / kBlockFrames;
    }
    auto claimable = [&](std::int64_t block) {
        const std::int64_t held = m_slots[static_cast<std::size_t>(block % kSlots)].block.load();
        return held < 0 || !Wanted(held);
    };
    for (int d = 0; d <= kAheadBlocks; ++d) {
        for (int i = 0; i < count; ++i) {
            const std::int64_t block = Wrap(at[i] + d);
            if (Missing(block) && (d == 0 || claimable(block))) return Fill(block);
        }
    }
    const std::int64_t hint = std::min(m_hint.load(std::memory_order_relaxed) / kBlockFrames, m_blocks - 1);
    for (int d = 0; d < kHintBlocks; ++d) {
        const std::int64_t block = Wrap(hint + d);
        if (Missing(block) && claimable(block)) return Fill(block);
    }
    return false;
}

bool AudioStream::Fill(std::int64_t block) {
    Slot& slot = m_slots[static_cast<std::size_t>(block % kSlots)];
    const std::int64_t first = block * kBlockFrames;
    const auto frames = static_cast<int>(std::min<std::int64_t>(kBlockFrames, m_frames - first));
    if (m_decoder->Position() != first || !m_decoder->Error().empty()) m_decoder->Seek(first);
    // Marked empty before writing; the acquire half keeps the writes behind the mark.
    slot.block.exchange(-1, std::memory_order_acq_rel);
    int got = m_decoder->Read(slot.samples.data(), frames);
    if (got < 0) {
        // A damaged spot plays as silence; the next block starts past it with a fresh seek.
        if (!m_failed)
            Log::Error("Audio stream damaged at " + std::to_string(first) + ": " + m_decoder->Error());
        m_failed = true;
        got = 0;
    }
    std::fill(slot.samples.begin() + got * 2, slot.samples.end(), std::int16_t{0});
    slot.block.store(block, std::memory_order_release);
    if (m_waiters.load(std::memory_order_relaxed) > 0) {
        { std::lock_guard lock(m_mutex); }
        m_filled.notify_all();
    }
    return true;
}

void AudioStream::Work() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_kicked = false;
        lock.unlock();
        const bool worked = Step();
        lock.lock();
        if (worked) continue;
        const bool reading = std::any_of(m_readers.begin(), m_readers.end(), [](const auto& r) {
            return r.load(std::memory_order_relaxed) != kFree;
        });
        m_wake.wait_for(lock, reading ? kPoll : kIdlePoll, [this] { return m_stop || m_kicked; });
    }
}

std::unique_ptr<Mp3Stream> AudioStream::OpenDecoder() const {
    std::string error;
    return Mp3Stream::Open(m_source, error);
}

std::vector<std::int16_t> AudioStream::DecodeAll() const {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(m_frames) * 2);
    std::unique_ptr<Mp3Stream> decoder = OpenDecoder();
    if (!decoder) return samples;
    std::int64_t at = 0;
    while (at < m_frames) {
        const int got = decoder->Read(samples.data() + at * 2,
                                      static_cast<int>(std::min<std::int64_t>(65536, m_frames - at)));
        if (got <= 0) break;  // the rest stays silent, as playback would have it
        at += got;
    }
    return samples;
}

}  // namespace bf
