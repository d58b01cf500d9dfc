/*
 * Shows a panel and, on request, stops the clock and the music behind it. Closing the panel leaves
 * a freeze in place: only Unfreeze ends it, so resuming play takes both calls.
 */
#include "screens/MatchPause.h"

#include "foundation/SoundMusic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"

namespace bf {

void MatchPause::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_panel", m_panel);
}

void MatchPause::OnDestroy() {
    if (m_isPaused) Unfreeze(false);
}

void MatchPause::Open(bool freeze) {
    m_panel->SetActive(true);
    if (freeze && !m_isPaused) Freeze();
}

void MatchPause::Close() {
    m_panel->SetActive(false);
}

bool MatchPause::IsOpen() const {
    return m_panel->ActiveSelf();
}

void MatchPause::Freeze() {
    m_isPaused = true;
    // Saved once per freeze: saving again while frozen would store 0, and Unfreeze would then
    // leave the clock stopped.
    m_timeScaleBeforePause = Time::TimeScale();
    Time::SetTimeScale(0);
    SoundMusic* music = SoundMusic::GetInstance();
    // Remembered so that music already silent is not started by Unfreeze.
    m_pausedMusic = music && music->m_audioSource.IsPlaying();
    if (m_pausedMusic) music->SetPause(true);
}

void MatchPause::Unfreeze(bool resumeMusic) {
    if (!m_isPaused) return;
    m_isPaused = false;
    Time::SetTimeScale(m_timeScaleBeforePause);
    SoundMusic* music = SoundMusic::GetInstance();
    if (resumeMusic && m_pausedMusic && music) music->SetPause(false);
    m_pausedMusic = false;
}

}  // namespace bf
