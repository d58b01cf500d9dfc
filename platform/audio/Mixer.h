// Mixer: the audio-thread half of the audio layer. It runs inside the device callback (or on the main thread
// for the null device), applies queued commands at the start of each block, mixes every playing voice and
// one-shot into float stereo, and publishes each voice's position through a sequence lock for the main thread
// to read. It never allocates, locks or frees while rendering.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/MixerCommand.h"
#include "platform/audio/SpscQueue.h"

namespace bf {

class Mixer {
  public:
    static constexpr int kMaxVoices = 256;
    static constexpr int kMaxOneShots = 256;
    static constexpr int kRampFrames = 240;  // 5 ms volume ramps, so fades and volume steps do not click

    enum class VoiceState : std::uint8_t { Stopped, Playing, Paused };

    // What the main thread learns about a voice, as of the end of the last rendered block.
    struct VoiceReport {
        std::uint32_t serial = 0;  // last position command applied
        VoiceState state = VoiceState::Stopped;
        std::int64_t position = 0;  // next frame of the clip to play
        std::int64_t timeline = 0;  // frames played since the serial's command (monotonic, loops included)
    };
    struct Report {
        std::int64_t deviceFrames = 0;  // frames rendered in total
        std::int64_t timestampNs = 0;   // when the last block was rendered (steady clock)
        std::array<VoiceReport, kMaxVoices> voices{};
    };

    explicit Mixer(float masterVolume = 1.0f);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Main thread. False when the queue is full (the caller drains it under the device lock and retries).
    bool Push(const MixerCommand& command) { return m_commands.TryPush(command); }
    // Commands applied so far; the main thread frees a retired clip once this passes the clip's last command.
    std::uint64_t ProcessedCommands() const { return m_processed.load(std::memory_order_acquire); }
    // The serial of the last finished use of a one-shot slot.
    std::uint32_t OneShotDone(int slot) const { return m_oneShotDone[slot].load(std::memory_order_acquire); }
    void SetMasterVolume(float volume) { m_masterTarget.store(volume, std::memory_order_relaxed); }
    // Streamed clips whose next block is not decoded yet are waited for instead of played as silence. Only
    // for rendering off the audio thread (the null device), where output must not depend on thread timing.
    void SetWaitForStreams(bool wait) { m_waitForStreams = wait; }
    // A consistent copy of the published state.
    void ReadReport(Report& out) const;

    // Audio thread (or the main thread while the device is locked / for the null device).
    void ProcessCommands();
    void Render(float* out, int frames, std::int64_t timestampNs);
    // With no device running any more: lets go of every streamed clip still assigned to a voice.
    void ReleaseStreams();

  private:
    struct Voice {
        const AudioClip* clip = nullptr;
        VoiceState state = VoiceState::Stopped;
        bool loop = false;
        std::int64_t position = 0;
        std::int64_t timeline = 0;
        std::uint32_t serial = 0;
        float gain = 1.0f;
        float target = 1.0f;
        int reader = -1;  // reader slot in a streamed clip
    };
    struct OneShot {
        const AudioClip* clip = nullptr;
        std::uint16_t voice = 0;
        std::uint32_t serial = 0;
        std::int64_t position = 0;
        float scale = 1.0f;
        float gain = 1.0f;
        int reader = -1;
    };

    void Apply(const MixerCommand& c);
    float Mix(const AudioClip& clip, int reader, std::int64_t from, int n, float* out, float gain,
              float target);
    void EndOneShot(int slot);
    void StopOneShotsOf(int voice);
    void MixVoice(Voice& v, float* out, int frames);
    void MixOneShot(OneShot& s, const Voice& owner, float* out, int frames);
    void Publish(std::int64_t timestampNs);

    SpscQueue<MixerCommand, 4096> m_commands;
    std::atomic<std::uint64_t> m_processed{0};
    std::atomic<float> m_masterTarget{1.0f};
    float m_master = 1.0f;

    std::array<Voice, kMaxVoices> m_voices{};
    std::array<OneShot, kMaxOneShots> m_oneShots{};
    std::array<std::atomic<std::uint32_t>, kMaxOneShots> m_oneShotDone{};
    int m_oneShotHigh = 0;  // one past the highest active slot, to keep idle mixing cheap
    std::int64_t m_deviceFrames = 0;
    bool m_waitForStreams = false;
    std::vector<std::int16_t> m_scratch;  // one stream block, copied out before mixing

    // Sequence lock over the published report: odd while the mixer writes.
    std::atomic<std::uint32_t> m_reportSeq{0};
    std::atomic<std::int64_t> m_pubDeviceFrames{0};
    std::atomic<std::int64_t> m_pubTimestamp{0};
    struct PublishedVoice {
        std::atomic<std::uint32_t> serial{0};
        std::atomic<std::uint8_t> state{0};
        std::atomic<std::int64_t> position{0};
        std::atomic<std::int64_t> timeline{0};
    };
    std::array<PublishedVoice, kMaxVoices> m_published{};
};

}  // namespace bf
