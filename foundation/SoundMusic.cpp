/*
 * Plays music through one audio source. The clip overload replaces what the source holds, while
 * the type overload looks its clip up in m_clips and layers it on top. Volume and SetVolume work
 * on the stored preference and do not touch the source.
 */
#include "foundation/SoundMusic.h"

#include <utility>

namespace bf {

void SoundMusic::OnSingletonCreate() {
    m_audioSource.SetVolume(Volume());
}

void SoundMusic::PlayOneShot(ClipPtr clip, double time, bool loop) {
    m_audioSource.Stop();
    m_audioSource.SetClip(std::move(clip));
    m_audioSource.SetLoop(loop);
    // Set after the clip it refers to and before Play, so playback starts at that position.
    m_audioSource.SetTime(time);
    m_audioSource.Play();
}

void SoundMusic::PlayOneShot(SoundMusicType type) {
    // An entry whose clip is null stays silent, just like a type with no entry.
    if (ClipPtr clip = GetSoundByType(type)) m_audioSource.PlayOneShot(std::move(clip));
}

void SoundMusic::SetLoop(bool loop) {
    m_audioSource.SetLoop(loop);
}

void SoundMusic::SetPause(bool pause) {
    m_pause = pause;
    if (pause) {
        m_audioSource.Pause();
    } else {
        m_audioSource.UnPause();
    }
}

void SoundMusic::Stop() {
    m_audioSource.Stop();
}

float SoundMusic::Volume() {
    return Profile::MusicVolume();
}

void SoundMusic::SetVolume(float volume) {
    Profile::SetMusicVolume(volume);
}

ClipPtr SoundMusic::GetSoundByType(SoundMusicType type) const {
    for (const auto& info : m_clips) {
        if (info.type == type) return info.clip;
    }
    return nullptr;
}

}  // namespace bf
