// Game, practice: a section of the song looped at a rate from the pause panel. Each loop plays a clip of the
// section cut from the song at the rate (with its lead-in before A and a short tail after B), so the song
// clock reads song time and the beats fall in time with the slowed music; at B, once every beat of the loop
// is judged, the clip starts over. Nothing here touches the profile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/SoundMusic.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunMapLoader.h"
#include "match/MatchHud.h"
#include "platform/audio/RateExcerpt.h"
#include "platform/core/Log.h"

namespace bf {

double Game::SongLength() const {
    return m_clip ? m_clip->Length() : 0.0;
}

bool Game::CanPractice() const {
    if (IsTutorialRun() || m_outcome != Outcome::None || !m_clip) return false;
    if (m_state == MatchState::Menu || m_state == MatchState::Stopped) return false;
    return SongLength() >= kPracticeMinLength;
}

Game::PracticeSection Game::DefaultPractice(double songTime) const {
    return FitPractice({songTime - kPracticeDefaultLength / 2, songTime + kPracticeDefaultLength / 2, 100});
}

Game::PracticeSection Game::FitSection(PracticeSection section, double songLength) {
    const double length = std::max(0.0, songLength);
    const double longest = std::max(kPracticeMinLength, std::min(kPracticeMaxLength, length));
    const double asked = std::isfinite(section.to - section.from) ? section.to - section.from : 0.0;
    const double span = std::clamp(asked, kPracticeMinLength, longest);
    double from = std::isfinite(section.from) ? section.from : 0.0;
    from = std::clamp(from, 0.0, std::max(0.0, length - span));
    section.from = from;
    section.to = std::min(length, from + span);
    const int step = kPracticeRateStep;
    const int percent =
        (std::clamp(section.percent, RateExcerpt::kMinPercent, RateExcerpt::kMaxPercent) + step / 2) / step *
        step;
    section.percent = RateExcerpt::Clamp(percent);
    return section;
}

bool Game::StartPractice(PracticeSection section) {
    if (!CanPractice()) return false;
    section = FitPractice(section);
    const auto frame = [](double seconds) {
        return static_cast<std::int64_t>(std::llround(seconds * AudioClip::kSampleRate));
    };
    const double start = std::max(0.0, section.from - kPracticeLeadIn);
    ClipPtr clip =
        RateExcerpt::Make(*m_clip, frame(start), frame(section.to + kPracticeTail), section.percent);
    if (!clip) return false;

    m_practice = section;
    m_practiceClip = std::move(clip);
    m_practiceNotes.clear();
    for (const Note& note : notes) {
        if (note.timestamp >= section.from && note.timestamp < section.to) m_practiceNotes.push_back(note);
    }
    m_practiceLoops = 0;
    ++m_passSerial;  // an endless restart still pending must not bring the whole song back
    m_isImmortal = false;
    m_resumeFrom = -1;
    m_gun->SetEnableSpeedUp(false);
    // Entered before the first press: the gun appears as that press would bring it.
    const bool fresh = m_state == MatchState::Ready;
    if (fresh) PlaceGunAtIcon();
    SetHandGunShown(true);
    if (fresh) m_handGun->Reload();
    char line[96];
    std::snprintf(line, sizeof line, "Practice: %.2f to %.2f s at %d %%", section.from, section.to,
                  section.percent);
    Log::Info(line);
    BeginPracticeLoop();
    return true;
}

void Game::BeginPracticeLoop() {
    CancelVibrate();  // a hold cut off by the loop's end
    m_mapLoader->ResetAll();
    m_gun->ResetListTimeReload();
    BuildMap(m_practiceNotes);
    m_beatClockFrame = -1;  // a reading earlier in this frame was of the loop that ended
    m_healthInMatch = m_healthBasedOnMode;
    m_gunMainGame->ResetHealth(m_healthInMatch, m_healthInMatch);
    m_beatInMatch = 0;
    m_combo = 0;
    m_pointInMatch = 0;
    m_starInMatch = 0;
    m_gunMainGame->OnUpdatePoint(0);
    m_gunMainGame->OnUpdateStar(0);
    m_gunMainGame->RunSlider(0, 1);
    const int interruptions = m_stats.interruptions;
    m_stats = {};
    m_stats.interruptions = interruptions;
    SetBeatHolderActive(true);
    m_state = MatchState::Running;
    if (m_source) m_source->PlayOneShot(m_practiceClip, m_practiceClip->SongSeconds(0), false);
}

void Game::CheckPracticeLoop() {
    if (m_state != MatchState::Running || !m_source) return;
    // The beat clock, not the music: a section that ends with the song runs out of music at B, and its last
    // beats still fall on the clock to be judged.
    const double t = BeatClock();
    const bool judged = m_beatInMatch >= BeatCount();
    if (t >= m_practice->to + kPracticeTail / 2 || (t >= m_practice->to && judged)) EndPracticeLoop(t);
}

void Game::EndPracticeLoop(double endedAt) {
    ++m_practiceLoops;
    const PracticeLoop loop{m_practiceLoops, BeatCount(),      m_stats.perfect, m_stats.great,
                            m_stats.miss,    m_stats.maxCombo, endedAt};
    onPracticeLoop.Invoke(*this, loop);
    BeginPracticeLoop();
}

void Game::LeavePractice() {
    if (!IsPractice()) return;
    onPracticeLeft.Invoke(*this);
    SetBeatHolderActive(false);
    ReturnToMenu();
    if (m_source) m_source->PlayOneShot(m_clip, 0, true);
}

}  // namespace bf
