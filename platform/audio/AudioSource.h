// AudioSource: the main thread's handle to one mixer voice. It plays one clip at a time (looping or not, at a
// volume) plus any number of one-shots over it, and reports the song time: the frames the voice has played,
// corrected for what is still in the device buffer and smoothed per frame, exact on the null device. Every
// setter takes effect in the mixer at the end of the frame (AudioSystem::Update); the getters answer at once.
// Destroying the source stops and frees its voice.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/Mixer.h"

namespace bf {

class AudioSource {
  public:
    AudioSource();
    explicit AudioSource(ClipPtr clip);
    ~AudioSource();
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Stops the main clip (one-shots play on) and puts the time back to 0.
    void SetClip(ClipPtr clip);
    const ClipPtr& Clip() const { return m_clip; }

    // Starts the clip at Time(): 0 after Stop or a new clip, the SetTime position, or where Pause left it.
    // Already playing: starts again from 0.
    void Play();
    // Holds the clip and its one-shots at the current sample; UnPause continues from that very sample.
    void Pause();
    void UnPause();
    // Stops the clip and its one-shots; the time goes back to 0.
    void Stop();
    // True from Play until Stop, Pause or the clip running to its end (which also puts the time back to 0).
    bool IsPlaying() const { return m_phase == Phase::Playing; }
    bool IsPaused() const { return m_phase == Phase::Paused; }

    // Song seconds, clamped to the clip; seeks if playing or paused. For a clip cut from a song at a rate
    // (AudioClip::SongSpan) seconds are the song's, frames the clip's own.
    void SetTime(double seconds);
    // The same to the clip's sample, clamped to 0..Clip()->Frames().
    void SetTimeFrames(std::int64_t frame);
    // The song time of this frame: fixed between two AudioSystem::Update calls unless a setter moves it.
    double Time() const {
        return m_clip ? m_clip->SongSeconds(m_timeFrames) : m_timeFrames / AudioClip::kSampleRate;
    }
    double TimeFrames() const { return m_timeFrames; }

    void SetLoop(bool loop);
    bool Loop() const { return m_loop; }
    // 0..1.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }

    // Plays `clip` once over this source without touching its main clip; several may overlap. One-shots
    // follow the source's volume, pause with it and end with Stop.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

    // False when no voice was free or the audio system was shut down under it.
    bool HasVoice() const { return m_voice >= 0; }

  private:
    friend class AudioSystem;
    enum class Phase { Stopped, Playing, Paused };

    void Attach();
    void Detach() { m_voice = -1; }
    // `nowNs` is the one instant (steady clock) the frame's song time stands for.
    void Refresh(const Mixer::Report& report, int latencyFrames, std::int64_t nowNs, bool exact);
    void Send(MixerCommand command);
    std::int64_t ClampToClip(std::int64_t frames) const;
    std::uint32_t SendPositional(MixerCommand command);

    int m_voice = -1;
    ClipPtr m_clip;
    bool m_loop = false;
    float m_volume = 1.0f;
    Phase m_phase = Phase::Stopped;
    std::int64_t m_position = 0;    // where Play starts / the paused sample
    std::int64_t m_epochStart = 0;  // clip frame at which the mixer's timeline count started
    std::int64_t m_pausedTimeline = 0;
    std::uint32_t m_serial = 0;  // last position command sent
    double m_timeFrames = 0.0;
    AudioClock m_clock;
};

}  // namespace bf
