/*
 * Turns the main thread's queued commands into voice and one-shot state, then adds the clips'
 * 16-bit samples into a float stereo block. Rendering runs in a fixed order: apply commands, mix
 * voices, mix one-shots, scale and clamp by master volume, publish the report. The gain helpers
 * near the top serve the voice, one-shot and master ramps alike. Results go back through atomics:
 * the processed count, the finished one-shot serials and the published report, which tell the main
 * thread when a clip may be freed and where each voice stands.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioStream.h"

namespace bf {

namespace {

constexpr float kToFloat = 1.0f / 32768.0f;
constexpr float kRampStep = 1.0f / Mixer::kRampFrames;

// Moves `gain` one step toward `target`; full scale takes kRampFrames frames.
inline float Approach(float gain, float target) {
    // The min and max make the gain land exactly on the target instead of stepping past it, so
    // callers can test for the end of a ramp with a plain comparison.
    if (gain < target) return std::min(target, gain + kRampStep);
    return std::max(target, gain - kRampStep);
}

// Adds n frames of `in` into out at `gain`, ramping toward `target`. Returns the final gain.
float MixSpan(const std::int16_t* in, int n, float* out, float gain, float target) {
    // Both buffers are interleaved stereo, so frame i sits at 2i and 2i + 1. Going from gain 0.5
    // to 1.0 takes 120 frames here; the second loop does the rest at constant gain.
    int i = 0;
    for (; i < n && gain != target; ++i) {
        gain = Approach(gain, target);
        out[2 * i] += in[2 * i] * kToFloat * gain;
        out[2 * i + 1] += in[2 * i + 1] * kToFloat * gain;
    }
    const float g = gain * kToFloat;
    for (; i < n; ++i) {
        out[2 * i] += in[2 * i] * g;
        out[2 * i + 1] += in[2 * i + 1] * g;
    }
    return gain;
}

// Leaves the reader untouched for a clip held in memory, so the caller must have it at -1
// beforehand.
void Acquire(const AudioClip* clip, int& reader, std::int64_t position) {
    if (clip && clip->Stream()) reader = clip->Stream()->AcquireReader(position);
}

// Resetting to -1 makes a second release harmless. It needs the clip the reader came from, so call
// it before the clip pointer is replaced or cleared.
void ReleaseReader(const AudioClip* clip, int& reader) {
    if (reader >= 0 && clip && clip->Stream()) clip->Stream()->ReleaseReader(reader);
    reader = -1;
}

void MoveReader(const AudioClip* clip, int reader, std::int64_t position) {
    if (reader >= 0) clip->Stream()->MoveReader(reader, position);
}

}  // namespace

// The current master gain starts at its target, so the first block does not ramp. The scratch
// buffer is sized here for one full stream block and keeps that size.
Mixer::Mixer(float masterVolume)
    : m_masterTarget(masterVolume),
      m_master(masterVolume),
      m_scratch(static_cast<std::size_t>(AudioStream::kBlockFrames) * AudioClip::kChannels) {}

// Mixes n frames starting at clip frame `from` and returns the gain reached, which the caller
// stores for the next span. The caller keeps the range inside the clip, since neither path checks
// it.
float Mixer::Mix(const AudioClip& clip, int reader, std::int64_t from, int n, float* out, float gain,
                 float target) {
    AudioStream* stream = clip.Stream();
    if (!stream) return MixSpan(clip.Samples().data() + from * AudioClip::kChannels, n, out, gain, target);
    int done = 0;
    while (done < n) {
        const std::int64_t at = from + done;
        // Stopping at the block boundary keeps each read within the scratch buffer.
        const int m = std::min(n - done, AudioStream::BlockRemaining(at));
        if (reader >= 0) stream->MoveReader(reader, at);
        stream->Read(at, m, m_scratch.data(), m_waitForStreams);
        gain = MixSpan(m_scratch.data(), m, out + 2 * done, gain, target);
        done += m;
    }
    return gain;
}

void Mixer::ProcessCommands() {
    while (auto command = m_commands.TryPop()) {
        Apply(*command);
        // Counted after the command is applied, with release order: a main thread that sees the
        // new count can rely on the mixer having already let go of whatever clip the command
        // replaced.
        m_processed.fetch_add(1, std::memory_order_release);
    }
}

void Mixer::Apply(const MixerCommand& c) {
    // A dropped command still counts as processed, which keeps the count in step with the number
    // of commands sent.
    if (c.voice >= kMaxVoices) return;
    Voice& v = m_voices[c.voice];
    switch (c.type) {
        case MixerCommand::Type::Start:
            // The old clip's reader goes back first, while v.clip still points to its owner.
            ReleaseReader(v.clip, v.reader);
            Acquire(c.clip, v.reader, std::max<std::int64_t>(0, c.position));
            v.clip = c.clip;
            v.position = std::max<std::int64_t>(0, c.position);
            v.loop = c.flag;
            // Setting both gains starts the voice at its full volume; only later volume changes
            // ramp.
            v.gain = v.target = c.value;
            v.state = c.clip ? VoiceState::Playing : VoiceState::Stopped;
            v.timeline = 0;
            v.serial = c.serial;
            break;
        case MixerCommand::Type::Stop:
            if (c.flag) StopOneShotsOf(c.voice);
            ReleaseReader(v.clip, v.reader);
            v.clip = nullptr;
            v.state = VoiceState::Stopped;
            v.position = 0;
            v.timeline = 0;
            v.serial = c.serial;
            break;
        case MixerCommand::Type::Pause:
            // Pausing a stopped voice changes nothing but the serial, which is recorded anyway so
            // the report shows the command has been applied.
            if (v.state == VoiceState::Playing) v.state = VoiceState::Paused;
            v.serial = c.serial;
            break;
        case MixerCommand::Type::Resume:
            if (v.state == VoiceState::Paused) v.state = VoiceState::Playing;
            v.serial = c.serial;
            break;
        case MixerCommand::Type::Seek:
            // A voice that ran off the end of its clip keeps the clip, so a seek (the main thread still
            // believes it plays) picks it up again.
            if (v.clip) {
                // Only the lower end is clamped. A position past the end is wrapped or stopped by
                // MixVoice.
                v.position = std::max<std::int64_t>(0, c.position);
                v.timeline = 0;
                MoveReader(v.clip, v.reader, v.position);
                if (v.state == VoiceState::Stopped) v.state = VoiceState::Playing;
            }
            v.serial = c.serial;
            break;
        case MixerCommand::Type::SetLoop:
            v.loop = c.flag;
            break;
        case MixerCommand::Type::SetVolume:
            v.target = c.value;
            // A voice that is not playing takes the volume at once, otherwise it would ramp
            // audibly when resumed.
            if (v.state != VoiceState::Playing) v.gain = c.value;
            break;
        case MixerCommand::Type::OneShot: {
            if (c.slot >= kMaxOneShots || !c.clip) break;
            // Ending the earlier use returns its reader and posts its serial before the slot is
            // overwritten.
            if (m_oneShots[c.slot].clip) EndOneShot(c.slot);
            OneShot& s = m_oneShots[c.slot];
            s.clip = c.clip;
            s.voice = c.voice;
            s.serial = c.serial;
            s.position = 0;
            s.scale = c.value;
            // Based on the voice's target, not its current gain, so a one-shot starts at its final
            // level even while the voice is fading.
            s.gain = v.target * c.value;
            Acquire(s.clip, s.reader, 0);
            m_oneShotHigh = std::max(m_oneShotHigh, c.slot + 1);
            break;
        }
        case MixerCommand::Type::Release:
            StopOneShotsOf(c.voice);
            ReleaseReader(v.clip, v.reader);
            // The reset also clears the serial, loop flag and gains, so the next owner inherits
            // nothing. The reader must be released before this, or its slot number would be lost.
            v = Voice{};
            break;
    }
}

void Mixer::ReleaseStreams() {
    for (Voice& v : m_voices) ReleaseReader(v.clip, v.reader);
    for (OneShot& s : m_oneShots) ReleaseReader(s.clip, s.reader);
}

// The clip pointer is cleared before the serial is stored with release, because the main thread
// drops its reference to the clip once it reads that serial.
void Mixer::EndOneShot(int slot) {
    ReleaseReader(m_oneShots[slot].clip, m_oneShots[slot].reader);
    m_oneShots[slot].clip = nullptr;
    m_oneShotDone[slot].store(m_oneShots[slot].serial, std::memory_order_release);
}

void Mixer::StopOneShotsOf(int voice) {
    for (int i = 0; i < m_oneShotHigh; ++i) {
        if (m_oneShots[i].clip && m_oneShots[i].voice == voice) EndOneShot(i);
    }
}

// Fills the block in spans that end at the clip's end. With a looping clip of 1000 frames at
// position 900 and a block of 480, it mixes 100 frames, wraps to 0 and mixes 380 more.
void Mixer::MixVoice(Voice& v, float* out, int frames) {
    if (v.state != VoiceState::Playing || !v.clip) return;
    const std::int64_t total = v.clip->Frames();
    int done = 0;
    while (done < frames) {
        if (v.position >= total) {
            // An empty clip has to leave here even when looping: the modulo below would divide by
            // zero.
            if (!v.loop || total == 0) break;
            // The modulo also handles a seek far past the end: 2500 in a clip of 1000 frames
            // becomes 500.
            v.position %= total;
        }
        const int n = static_cast<int>(std::min<std::int64_t>(frames - done, total - v.position));
        v.gain = Mix(*v.clip, v.reader, v.position, n, out + 2 * done, v.gain, v.target);
        v.position += n;
        v.timeline += n;
        done += n;
    }
    // Checked again after the loop so that a clip ending exactly on the block boundary is reported
    // as stopped in this block, not the next.
    if (v.position >= total && (!v.loop || total == 0)) {
        v.state = VoiceState::Stopped;  // the clip ended; it stays assigned for a late seek
        v.position = 0;
    }
    MoveReader(v.clip, v.reader, v.position);
}

// A paused owner freezes its one-shots in place, but a stopped owner does not silence them. Volume
// follows the owner's target times the one-shot's own scale.
void Mixer::MixOneShot(OneShot& s, const Voice& owner, float* out, int frames) {
    if (owner.state == VoiceState::Paused) return;
    const std::int64_t total = s.clip->Frames();
    const int n = static_cast<int>(std::min<std::int64_t>(frames, total - s.position));
    if (n > 0) s.gain = Mix(*s.clip, s.reader, s.position, n, out, s.gain, owner.target * s.scale);
    s.position += std::max(n, 0);
}

void Mixer::Render(float* out, int frames, std::int64_t timestampNs) {
    ProcessCommands();
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    for (Voice& v : m_voices) MixVoice(v, out, frames);
    for (int i = 0; i < m_oneShotHigh; ++i) {
        OneShot& s = m_oneShots[i];
        if (!s.clip) continue;
        MixOneShot(s, m_voices[s.voice], out, frames);
        // A finished one-shot is ended in the same block, which frees its slot for the main thread
        // as early as possible.
        if (s.position >= s.clip->Frames()) EndOneShot(i);
    }
    while (m_oneShotHigh > 0 && !m_oneShots[m_oneShotHigh - 1].clip) --m_oneShotHigh;

    // Read once so the whole block ramps toward a single value. Relaxed order is enough because no
    // other data depends on it.
    const float masterTarget = m_masterTarget.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i) {
        if (m_master != masterTarget) m_master = Approach(m_master, masterTarget);
        // Clamping comes after the master gain, so loud sums can still be turned down: two voices
        // at 0.8 add to 1.6, and a master of 0.5 gives 0.8 without clipping.
        out[2 * i] = std::clamp(out[2 * i] * m_master, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * m_master, -1.0f, 1.0f);
    }
    m_deviceFrames += frames;
    Publish(timestampNs);
}

void Mixer::Publish(std::int64_t timestampNs) {
    // Sequence lock without fences: the fields are stored with release and loaded with acquire, which keeps
    // them between the two sequence stores on both sides (and costs nothing extra on x86).
    const std::uint32_t seq = m_reportSeq.load(std::memory_order_relaxed);
    // An odd number marks the report as being written. From 4 it goes to 5 here and to 6 at the
    // end; with only one writer, plain loads and stores suffice.
    m_reportSeq.store(seq + 1, std::memory_order_relaxed);
    constexpr auto kOrder = std::memory_order_release;
    m_pubDeviceFrames.store(m_deviceFrames, kOrder);
    m_pubTimestamp.store(timestampNs, kOrder);
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = m_voices[i];
        PublishedVoice& p = m_published[i];
        p.serial.store(v.serial, kOrder);
        p.state.store(static_cast<std::uint8_t>(v.state), kOrder);
        p.position.store(v.position, kOrder);
        p.timeline.store(v.timeline, kOrder);
    }
    m_reportSeq.store(seq + 2, std::memory_order_release);
}

// Copies the fields and retries until the sequence number is even and unchanged across the copy.
// Until it returns, `out` may hold a mix of two blocks.
void Mixer::ReadReport(Report& out) const {
    constexpr auto kOrder = std::memory_order_acquire;
    for (;;) {
        const std::uint32_t before = m_reportSeq.load(std::memory_order_acquire);
        if (before & 1u) {
            std::this_thread::yield();
            continue;
        }
        out.deviceFrames = m_pubDeviceFrames.load(kOrder);
        out.timestampNs = m_pubTimestamp.load(kOrder);
        for (int i = 0; i < kMaxVoices; ++i) {
            const PublishedVoice& p = m_published[i];
            VoiceReport& r = out.voices[i];
            r.serial = p.serial.load(kOrder);
            r.state = static_cast<VoiceState>(p.state.load(kOrder));
            r.position = p.position.load(kOrder);
            r.timeline = p.timeline.load(kOrder);
        }
        // The acquire loads above keep this load after them, so an equal number proves no write
        // overlapped the copy.
        if (m_reportSeq.load(std::memory_order_relaxed) == before) return;
    }
}

}  // namespace bf
