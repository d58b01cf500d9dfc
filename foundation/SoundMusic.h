// SoundMusic: the music channel — the song of a match and the previews of the song list. Its source's Time()
// is the song clock every match system reads, so callers reach the source directly as m_audioSource.
// The stored volume is applied once, when the player is created; a later Volume write waits for the next run.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/Profile.h"
#include "foundation/Singleton.h"
#include "foundation/SoundMusicInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace bf {

class SoundMusic : public Singleton<SoundMusic> {
  public:
    static constexpr std::string_view kClassName = "SoundMusic";
    static constexpr std::string_view KEY_VOLUME = Profile::m_keyMusicVolume;

    // Makes `clip` the channel's clip at `time` seconds, looping if `loop`, and plays it; whatever played
    // before (one-shots included) stops.
    void PlayOneShot(ClipPtr clip, double time, bool loop);
    // The clip of `type`, once, over the current clip without interrupting it; nothing if there is none.
    void PlayOneShot(SoundMusicType type);
    void SetLoop(bool loop);
    // The last value given to SetPause, whatever has played since.
    bool Pause() const { return m_pause; }
    // True holds the channel where it is; false resumes from that very sample.
    void SetPause(bool pause);
    // The channel's volume is left as it is.
    void Stop();
    // The stored preference (default 1); writes are clamped to 0..1.
    static float Volume();
    static void SetVolume(float volume);
    // The clip of the first entry of this type, or nullptr.
    ClipPtr GetSoundByType(SoundMusicType type) const;

    std::vector<SoundMusicInfo> m_clips;
    AudioSource m_audioSource;

  private:
    void OnSingletonCreate() override;

    bool m_pause = false;
};

}  // namespace bf
