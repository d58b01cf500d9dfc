// Game, tutorial run: on a fresh installation the built-in song is set up as a match in the Tutorial mode,
// with its own prompt; misses in it cost nothing (see the scoring) and its finish marks the tutorial done.
#include "match/Game.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/GunBG.h"
#include "match/MatchHud.h"
#include "match/Tutorial.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bf {

bool Game::IsTutorialRun() const {
    return Profile::Tutorial() == 0 || isTestingTutorial;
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
    } else if (Profile::Tutorial() == 0) {
        // The scene held the menu back for the tutorial; without its song the player gets the menu.
        Log::Error("The tutorial's song or chart is missing; showing the song list");
        m_bg->SetBgMenu();
        onBackToMenu.Invoke(*this);
    }
}

void Game::StartTutorial() {
    ResetAll();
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

}  // namespace bf
