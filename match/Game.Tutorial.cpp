// Game, tutorial run: on a fresh installation the built-in song is set up as a match in the Tutorial mode,
// with its own prompt; misses take hearts but never end it (see the scoring), each kind of beat is explained
// as it first comes down, and its finish marks the tutorial done. A retry or the settings play it again.
#include "match/Game.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/GunBG.h"
#include "match/GunMapLoader.h"
#include "match/MatchHud.h"
#include "match/Tutorial.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace bf {

bool Game::IsTutorialRun() const {
    return Profile::Tutorial() == 0 || isTestingTutorial || (m_tutorialAgain && mode == Mode::Tutorial);
}

bool Game::ReplayTutorial() {
    if (IsInGame() || !m_tutorial) return false;
    ClipPtr clip = m_tutorial->Clip();
    std::vector<Note> chart = ReadChart(m_tutorial->TextAsset());
    if (!clip || chart.empty()) {
        Log::Error("Tutorial unavailable: its song or chart is missing");
        return false;
    }
    m_clip = std::move(clip);
    notes = std::move(chart);
    mode = Mode::Tutorial;
    m_currentSong = m_tutorial->Song();
    m_tutorialAgain = true;
    StartTutorial();
    return true;
}

Routine Game::CheckTutorial() {
    co_await EndOfFrame{};
    if (!IsTutorialRun() || !m_tutorial) co_return;
    m_clip = m_tutorial->Clip();
    notes = ReadChart(m_tutorial->TextAsset());
    if (m_clip && !notes.empty()) {
        mode = Mode::Tutorial;
        m_currentSong = m_tutorial->Song();
        StartTutorial();
    }
}

void Game::StartTutorial() {
    ResetAll();
    m_tutorialFailed = false;
    m_coached = 0;
    m_coachedUpTo = 0;
    m_state = MatchState::Ready;
    m_bg->SetBgInGame();
    BuildMap();
    HideMenus();
    m_gunMainGame->SetTouchType(TouchToStartType::Tutorial);
    m_gunMainGame->SetUpButtonTutorial(false);
    m_gunMainGame->EnableLogo();
    m_gunMainGame->Show();
    SetBeatHolderActive(true);
}

void Game::OnTouchTutorial() {
    m_gunMainGame->SetUpButtonTutorial(true);
    m_gunMainGame->DisableLogo();
    PlaceGunAtIcon();
    SetHandGunShown(true);
    m_handGun->Reload();
    Run();
    if (m_source) m_source->PlayOneShot(m_clip, 0, false);
}

// Each kind of beat is explained once, as its first beat comes down: a held beat by its trail, a ringed one
// by its colour marker, any other as a plain beat.
void Game::CoachNewBeats() {
    const std::vector<BeatTime>& beats = m_mapLoader->ListBeatTime();
    const std::vector<int>& ringed = m_mapLoader->ListTimeChangeBgColor();
    const int spawned = std::min(m_mapLoader->m_currentIndex, static_cast<int>(beats.size()));
    for (; m_coachedUpTo < spawned; ++m_coachedUpTo) {
        const int i = m_coachedUpTo;
        unsigned kind = 1;
        const char* line = "Move under the beat";
        if (beats[static_cast<std::size_t>(i)].beat.length > 0) {
            kind = 2;
            line = "Stay under the held beat until its trail ends";
        } else if (std::find(ringed.begin(), ringed.end(), i + 1) != ringed.end()) {
            kind = 4;
            line = "Catch the ringed beat: it changes the colours";
        }
        if (m_coached & kind) continue;
        m_coached |= kind;
        m_gunMainGame->ShowCoaching(line, kCoachingSeconds);
    }
}

}  // namespace bf
