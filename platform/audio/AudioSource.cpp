/*
 * Turns calls on the main thread into mixer commands and keeps its own phase, position and song
 * time, which the getters read without asking the mixer. Commands that affect the position carry a
 * fresh serial, and Refresh ignores the voice's report until it shows that serial, so an old
 * report cannot undo a newer call. From then on Refresh rebuilds the time as the epoch start plus
 * the frames the voice has played. The mixer gets clips as raw pointers, so a source with a voice
 * retires its old clip after queuing the command that lets go of it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioSystem.h"

namespace bf {

using Type = MixerCommand::Type;

AudioSource::AudioSource() {
    Attach();
}

AudioSource::AudioSource(ClipPtr clip) : m_clip(std::move(clip)) {
    Attach();
}

// The release is queued before the clip is retired, because Retire stamps the clip with the number
// of commands sent so far; that count must include the Release. A moved-from or detached source
// has voice -1 and leaves the system alone.
AudioSource::~AudioSource() {
    if (m_voice < 0) return;
    AudioSystem::ReleaseVoice(m_voice);
    AudioSystem::Retire(std::move(m_clip));
}

AudioSource::AudioSource(AudioSource&& other) noexcept {
    *this = std::move(other);
}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this == &other) return *this;
    if (m_voice >= 0) {
        AudioSystem::ReleaseVoice(m_voice);
        AudioSystem::Retire(std::move(m_clip));
    }
    // Leaves `other` without a voice, so its destructor cannot release the one taken over here.
    m_voice = std::exchange(other.m_voice, -1);
    m_clip = std::move(other.m_clip);
    m_loop = other.m_loop;
    m_volume = other.m_volume;
    m_phase = other.m_phase;
    m_position = other.m_position;
    m_epochStart = other.m_epochStart;
    m_pausedTimeline = other.m_pausedTimeline;
    m_serial = other.m_serial;
    m_timeFrames = other.m_timeFrames;
    m_clock = other.m_clock;
    // The system's owner table still holds the address of `other`; without this the reports would
    // go on reaching that object.
    if (m_voice >= 0) AudioSystem::RebindVoice(m_voice, this);
    return *this;
}

void AudioSource::Attach() {
    m_voice = AudioSystem::AcquireVoice(this);
}

void AudioSource::Send(MixerCommand command) {
    if (m_voice < 0) return;
    command.voice = static_cast<std::uint16_t>(m_voice);
    AudioSystem::Send(command);
}

// For commands that change what position the voice reports. SetLoop and SetVolume use plain Send,
// since a new serial would make Refresh skip reports for no reason.
std::uint32_t AudioSource::SendPositional(MixerCommand command) {
    m_serial = AudioSystem::NextSerial();
    command.serial = m_serial;
    Send(command);
    return m_serial;
}

std::int64_t AudioSource::ClampToClip(std::int64_t frames) const {
    return std::clamp<std::int64_t>(frames, 0, m_clip ? m_clip->Frames() : 0);
}

void AudioSource::SetClip(ClipPtr clip) {
    MixerCommand stop;
    stop.type = Type::Stop;
    stop.flag = false;  // one-shots are not part of the main clip
    SendPositional(stop);
    // Comes after the Stop above, so the old clip stays alive until the mixer has processed that
    // Stop.
    if (m_voice >= 0) AudioSystem::Retire(std::move(m_clip));
    m_clip = std::move(clip);
    m_phase = Phase::Stopped;
    m_position = 0;
    m_timeFrames = 0.0;
}

void AudioSource::Play() {
    if (!m_clip || m_voice < 0) return;  // without a voice nothing would ever play or end
    const std::int64_t start = m_phase == Phase::Playing ? 0 : m_position;
    // The Start command waits for the next Update; asking now lets the stream's worker begin
    // decoding before it.
    if (AudioStream* stream = m_clip->Stream()) stream->Prefetch(start);
    MixerCommand c;
    c.type = Type::Start;
    c.clip = m_clip.get();
    c.position = start;
    c.flag = m_loop;
    c.value = m_volume;
    SendPositional(c);
    m_phase = Phase::Playing;
    m_epochStart = start;
    m_position = start;
    m_clock = AudioClock{};  // the first measurement after the start is taken as it is
    m_timeFrames = static_cast<double>(start);
}

void AudioSource::Pause() {
    if (m_phase != Phase::Playing) return;
    MixerCommand c;
    c.type = Type::Pause;
    SendPositional(c);
    m_phase = Phase::Paused;
    // Best guess until the mixer reports the exact sample it held at.
    m_position = ClampToClip(static_cast<std::int64_t>(std::llround(m_timeFrames)));
    // Counted from the epoch, not from the clip's start: begun at 48000 with 24000 frames heard,
    // the position is 72000 and this is 24000.
    m_pausedTimeline = static_cast<std::int64_t>(m_clock.Value());
}

void AudioSource::UnPause() {
    if (m_phase != Phase::Paused) return;
    MixerCommand c;
    c.type = Type::Resume;
    SendPositional(c);
    m_phase = Phase::Playing;
    // The device still holds the frames played before the pause; the clock waits for them instead of
    // stepping back.
    m_clock.Reset(static_cast<double>(m_pausedTimeline));
}

// Sent even when the source is already stopped, because one-shots may still be playing over it;
// the set flag ends them too.
void AudioSource::Stop() {
    MixerCommand c;
    c.type = Type::Stop;
    c.flag = true;
    SendPositional(c);
    m_phase = Phase::Stopped;
    m_position = 0;
    m_timeFrames = 0.0;
}

void AudioSource::SetTime(double seconds) {
    const double frames = !std::isfinite(seconds)
                              ? 0.0
                              : (m_clip ? m_clip->FrameAt(seconds) : seconds * AudioClip::kSampleRate);
    // The clamp comes before the rounding, as llround has no defined result for a value that does
    // not fit its type. SetTimeFrames then narrows the range to the clip.
    SetTimeFrames(static_cast<std::int64_t>(std::llround(std::clamp(frames, 0.0, 9.0e15))));
}

void AudioSource::SetTimeFrames(std::int64_t frame) {
    const std::int64_t target = ClampToClip(frame);
    m_position = target;
    m_timeFrames = static_cast<double>(target);
    // A stopped voice has nothing to seek; the stored position is picked up by the next Play.
    if (m_phase == Phase::Stopped) return;
    if (AudioStream* stream = m_clip ? m_clip->Stream() : nullptr) stream->Prefetch(target);
    MixerCommand c;
    c.type = Type::Seek;
    c.position = target;
    c.flag = m_phase == Phase::Paused;
    SendPositional(c);
    // The voice's count starts over with the seek, so the base moves to the target.
    m_epochStart = target;
    m_pausedTimeline = 0;
    m_clock = AudioClock{};
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    MixerCommand c;
    c.type = Type::SetLoop;
    c.flag = loop;
    Send(c);
}

void AudioSource::SetVolume(float volume) {
    // NaN would pass through clamp unchanged, so it is turned into silence first.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    MixerCommand c;
    c.type = Type::SetVolume;
    c.value = m_volume;
    Send(c);
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (!clip || m_voice < 0) return;
    // Unlike the source volume, the scale has no upper limit here; infinity and NaN become 0.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    AudioSystem::PlayOneShot(m_voice, std::move(clip), scale);
}

void AudioSource::Refresh(const Mixer::Report& report, int latencyFrames, std::int64_t nowNs, bool exact) {
    const Mixer::VoiceReport& v = report.voices[m_voice];
    if (v.serial != m_serial) return;  // the mixer has not applied the latest command yet
    // The serial matches, so this is not the effect of a Stop call: that would have set the phase
    // already.
    if (m_phase != Phase::Stopped && v.state == Mixer::VoiceState::Stopped) {
        // Ran to the end of the clip.
        m_phase = Phase::Stopped;
        m_position = 0;
        m_timeFrames = 0.0;
        return;
    }
    if (m_phase == Phase::Paused) {
        m_position = v.position;
        m_pausedTimeline = v.timeline;
        m_timeFrames = static_cast<double>(v.position);
        return;
    }
    if (m_phase != Phase::Playing) return;

    double timeline = static_cast<double>(v.timeline);
    if (!exact) {
        // Frames of this voice still queued in the device: the buffered latency, less the time the device
        // has spent playing since the last block was rendered.
        const double sinceBlock =
            static_cast<double>(nowNs - report.timestampNs) * 1e-9 * AudioClip::kSampleRate;
        // sinceBlock is in frames: 10 ms after the block at 48 kHz it is 480.
        const double measured = AudioClock::Audible(timeline, latencyFrames, sinceBlock);
        if (measured <= 0.0) {
            // Nothing of this start is audible yet: stay on the first sample instead of predicting ahead.
            m_clock = AudioClock{};
            timeline = 0.0;
        } else {
            // The smoothed clock may predict ahead, but not beyond what the mixer has rendered for
            // this voice.
            timeline = std::min(m_clock.StepAt(measured, nowNs), static_cast<double>(v.timeline));
        }
    }
    double frames = static_cast<double>(m_epochStart) + timeline;
    const double total = m_clip ? static_cast<double>(m_clip->Frames()) : 0.0;
    // The count runs on through loops and is folded back here: start 1000 plus 50000 played in a
    // clip of 48000 gives 51000, so frame 3000.
    if (total > 0.0 && frames >= total) frames = std::fmod(frames, total);
    m_timeFrames = frames;
}

}  // namespace bf
