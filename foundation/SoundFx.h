// SoundFx: the effect channel — interface and reward sounds. One effect plays at a time: a new one cuts the
// previous off. Stop fades out on a tween and puts the volume back afterwards, so the next effect plays at
// the level the player chose. The stored volume is applied once, when the player is created.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/Profile.h"
#include "foundation/Singleton.h"
#include "foundation/SoundFxInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tween.h"

namespace bf {

class SoundFx : public Singleton<SoundFx> {
  public:
    static constexpr std::string_view kClassName = "SoundFx";
    static constexpr std::string_view KEY_VOLUME = Profile::m_keySoundVolume;

    // Makes `clip` the channel's clip at `time` seconds and plays it, looping if `loop`. Whatever played
    // before stops, and a fade-out still running for it is dropped with the volume put back.
    void PlayOneShot(ClipPtr clip, double time, bool loop);
    // The clip of `type`, once, over whatever plays; nothing if there is none.
    void PlayOneShot(SoundFxType type);
    // False resumes the channel; true pauses it unless a pause is being applied already. The volume is kept.
    void SetPause(bool pause);
    // Fades the volume to 0 over timeDelay seconds, then stops the channel and restores the volume it had
    // before the fade. A second Stop during a fade restarts the fade but restores the original volume; a
    // delay of 0 or less stops at once.
    void Stop(float timeDelay);
    // The stored preference (default 1); writes are clamped to 0..1.
    static float Volume();
    static void SetVolume(float volume);
    // The clip of the first entry of this type, or nullptr.
    ClipPtr GetSoundByType(SoundFxType type) const;

    std::vector<SoundFxInfo> m_clips;
    AudioSource m_audioSource;

  private:
    void OnSingletonCreate() override;
    void OnSingletonDestroy() override;
    // Ends a running fade where it is and puts the volume back.
    void CancelFade();
    void FinishStop();

    bool m_isProcessing = false;
    Tween m_fade;
    float m_volumeBeforeFade = 1.0f;
};

}  // namespace bf
