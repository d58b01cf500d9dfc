#include "foundation/SoundFx.h"

#include <cmath>
#include <utility>

namespace bf {

void SoundFx::OnSingletonCreate() {
    m_audioSource.SetVolume(Volume());
}

void SoundFx::OnSingletonDestroy() {
    m_fade.Kill();
}

void SoundFx::PlayOneShot(ClipPtr clip, double time, bool loop) {
    CancelFade();
    m_audioSource.Stop();
    m_audioSource.SetClip(std::move(clip));
    m_audioSource.SetLoop(loop);
    m_audioSource.SetTime(time);
    m_audioSource.Play();
}

void SoundFx::PlayOneShot(SoundFxType type) {
    if (ClipPtr clip = GetSoundByType(type)) m_audioSource.PlayOneShot(std::move(clip));
}

void SoundFx::SetPause(bool pause) {
    if (!pause) {
        m_audioSource.UnPause();
        return;
    }
    if (m_isProcessing) return;
    // Pausing holds the voice without touching its volume, so an effect resumes as loud as it was.
    m_isProcessing = true;
    m_audioSource.Pause();
    m_isProcessing = false;
}

void SoundFx::Stop(float timeDelay) {
    // Only the first Stop of a fade knows the real volume; a later one would save a half-faded level.
    if (m_fade.IsActive()) {
        m_fade.Kill();
    } else {
        m_volumeBeforeFade = m_audioSource.Volume();
    }
    if (!(timeDelay > 0.0f) || !std::isfinite(timeDelay)) {
        FinishStop();
        return;
    }
    m_fade = Tween::Float([this] { return m_audioSource.Volume(); },
                          [this](float v) { m_audioSource.SetVolume(v); }, 0.0f, timeDelay)
                 .SetLink(*this)
                 .OnComplete([this] { FinishStop(); });
}

void SoundFx::CancelFade() {
    if (!m_fade.IsActive()) return;
    m_fade.Kill();
    m_audioSource.SetVolume(m_volumeBeforeFade);
}

void SoundFx::FinishStop() {
    m_fade = Tween();
    m_audioSource.Stop();
    m_audioSource.SetVolume(m_volumeBeforeFade);
}

float SoundFx::Volume() {
    return Profile::SoundVolume();
}

void SoundFx::SetVolume(float volume) {
    Profile::SetSoundVolume(volume);
}

ClipPtr SoundFx::GetSoundByType(SoundFxType type) const {
    for (const auto& info : m_clips) {
        if (info.type == type) return info.clip;
    }
    return nullptr;
}

}  // namespace bf
