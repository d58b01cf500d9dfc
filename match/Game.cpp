// Game, match flow: wiring at creation and start, the per-mode reset, the start of a match and its per-frame
// loop, the end of the song with the reward phase, endless passes, stopping, replay and the return to the
// menu.
#include "match/Game.h"

#include <functional>

#include "catalogue/NimbusAnalytic.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongLoader.h"
#include "chart/NoteJson.h"
#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "foundation/UI.h"
#include "foundation/UIHandler.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/Gun.h"
#include "match/GunBG.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/PointReward.h"
#include "menus/DisplayAds.h"
#include "menus/ListSongLoader.h"
#include "menus/RateUs.h"
#include "menus/VidoraAds.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "screens/GameHud.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"

namespace bf {

// ---- set-up

void Game::OnSingletonCreate() {
    if (songLoader) {
        m_songLoadedSubscription = songLoader->onLoaded.Subscribe(
            [this](ClipPtr clip, const std::vector<Note>& loaded) { OnSongLoaded(std::move(clip), loaded); });
    }
    // Frame rate, orientation and single touch are fixed by the host; the rewarded service only needs its id.
    if (m_vidoraAds) m_vidoraAds->Initialize(kAdsGameId);
}

void Game::OnSingletonDestroy() {
    m_songLoadedSubscription.Reset();
}

void Game::OnStart() {
    m_source = &SoundMusic::I();
    SubscribeMatchEvents();
    m_gunMainGame = UIHandler::I().GetUI<GunMainGame>();
    m_gunFinish = UIHandler::I().GetUI<GunFinish>();
    StartRoutine(CheckTutorial());
    AudioListener::SetVolume(Profile::IsSound() ? 1.0f : 0.0f);
}

void Game::SubscribeMatchEvents() {
    auto& s = m_subscriptions;
    s.push_back(GunBeat::onBeatEnter.Subscribe([this](GunBeat& beat) { OnBeatEnter(beat); }));
    s.push_back(GunBeat::onBeatMiss.Subscribe([this](GunBeat& beat) { OnBeatMiss(beat); }));
    s.push_back(GunBeat::onSpecialBeatEnter.Subscribe([this](GunBeat& beat) { OnSpecialBeatEnter(beat); }));
    s.push_back(GunBeat::onSpecialBeatExit.Subscribe([this] { OnSpecialBeatExit(); }));
    if (m_vidoraAds) {
        s.push_back(m_vidoraAds->onAdsGameOverSuccess.Subscribe([this] { OnAdsGameOverSucess(); }));
        s.push_back(m_vidoraAds->onAdsGameOverFail.Subscribe([this] { OnAdsGameOverFail(); }));
    }
    s.push_back(GunMainGame::onTouchFromBegining.Subscribe([this] { OnTouchToStart(); }));
    s.push_back(GunMainGame::onTouchFromTime.Subscribe([this] { OnTouchToRevive(); }));
    s.push_back(GunMainGame::onEnd.Subscribe([this] { OnEnd(); }));
    s.push_back(GunMainGame::onTutorial.Subscribe([this] { OnTouchTutorial(); }));
    s.push_back(GunMainGame::onBackBeforeStart.Subscribe([this] { OnLeaveBeforeStart(); }));
    s.push_back(GunFinish::onClaimPointAndBackToMenu.Subscribe([this] { OnClaimPointAndBackToMenu(); }));
    s.push_back(GunFinish::onContinue.Subscribe([this] { OnContinue(); }));
    s.push_back(GunFinish::onShowAdsForMoreMoney.Subscribe([this] { OnShowAdsForMoreMoney(); }));
    s.push_back(GunFinish::onReplay.Subscribe([this] { OnReplay(); }));
    s.push_back(
        PointReward::onReceiveRewardPoint.Subscribe([this](PointReward& p) { OnPointRewardEnter(p); }));
    s.push_back(PointReward::onMissRewardPoint.Subscribe([this](PointReward& p) { OnPointRewardMissed(p); }));
}

// ---- helpers

Vec3 Game::GunPosition() const {
    return m_gun ? m_gun->GetTransform().Position() : Vec3{};
}

bool Game::BehavesEndless() const {
    return mode == Mode::Endless || isTestEndlessMode;
}

double Game::SongTime() const {
    return m_source ? m_source->m_audioSource.Time() : 0.0;
}

void Game::SetBeatHolderActive(bool active) {
    if (!ObjectPooler::Active()) return;
    if (GameObject* holder = ObjectPooler::I().GetParentObject(Profile::m_poolGunBeat))
        holder->SetActive(active);
}

void Game::SetHandGunShown(bool shown) {
    if (m_handGun) m_handGun->GetGameObject().SetActive(shown);
}

void Game::PlaceGunAtIcon() {
    if (!m_gun) return;
    Vec3 at = GunPosition();
    GameObject* icon = m_gunMainGame ? m_gunMainGame->GunIcon() : nullptr;
    Camera* camera = Camera::Main();
    if (icon && camera) {
        if (auto* rect = icon->GetComponent<RectTransform>()) {
            const Vec2 screen = rect->ScreenCenter();
            at = camera->ScreenToWorld({screen.x, screen.y, 0});
        }
    }
    if (auto* movement = m_gun->GunMovement()) movement->SetPositionX(at);
    m_gun->EnableGun(true);
}

double Game::BeatClock() {
    const std::int64_t frame = Time::FrameCount();
    if (frame == m_beatClockFrame) return m_beatClock;
    m_beatClockFrame = frame;
    const SoundMusic* player = m_source ? m_source : SoundMusic::GetInstance();
    const AudioSource* music = player ? &player->m_audioSource : nullptr;
    const double song = music ? music->Time() : 0.0;
    // Further back than this while playing is the song wrapping, not the device clock settling.
    constexpr double kWrapBack = 0.25;
    if (m_beatClockFresh) {
        m_beatClock = song;
    } else if (music && music->IsPlaying()) {
        if (song >= m_beatClock) {
            m_beatClock = song;
        } else if (m_beatClock - song > kWrapBack) {
            m_beatClock += Time::DeltaTime();
        }  // else hold until the song catches up
    } else if (!(music && music->IsPaused())) {
        m_beatClock += Time::DeltaTime();
    }
    m_beatClockFresh = false;
    return m_beatClock;
}

void Game::BuildMap() {
    m_beatClockFresh = true;  // the map's beats are gone; the song starts over
    if (!m_mapLoader) return;
    m_mapLoader->LoadMap();
    m_mapLoader->DetectGunSound(m_mapLoader->ListBeatTime(), m_timeBetween);
    if (m_gun) m_gun->DetectGunReload(m_mapLoader->ListBeatTime(), m_timeBetween);
}

void Game::ApplyModeSettings() {
    const RemoteData& r = RemoteConfig::I().remoteData;
    float speed = 0, line = 0;
    switch (mode) {
        case Mode::Normal:
            m_healthBasedOnMode = r.healthBasedOnNormalMode, speed = r.speedNormalMode,
            line = r.speedMovingLineNormalMode;
            break;
        case Mode::Medium:
            m_healthBasedOnMode = r.healthBasedOnMediumMode, speed = r.speedMediumMode,
            line = r.speedMovingLineMediumMode;
            break;
        case Mode::Hard:
            m_healthBasedOnMode = r.healthBasedOnHardMode, speed = r.speedHardMode,
            line = r.speedMovingLineHardMode;
            break;
        case Mode::Endless:
            m_healthBasedOnMode = r.healthBasedOnEndlessMode, speed = r.speedEndlessMode,
            line = r.speedMovingLineStartEndlessMode;
            break;
        case Mode::Tutorial:
            m_healthBasedOnMode = 0, speed = r.speedNormalMode, line = r.speedMovingLineNormalMode;
            break;
        default:
            return;  // a value outside the enumeration keeps the previous settings
    }
    if (m_mapLoader) m_mapLoader->speed = speed;
    if (m_gunMainGame) m_gunMainGame->SetSpeedMovingLine(line);
}

// ---- loading and start

void Game::StartLoadSong() {
    if (songLoader) songLoader->Load(m_currentSong);
}

void Game::OnSongLoaded(ClipPtr clip, std::vector<Note> loaded) {
    if (isTesting) {
        m_clip = clipTesting;
        // A test chart handed over already read comes through the loader; only a text is read here.
        notes = textAsset.empty() ? std::move(loaded) : ReadChart(textAsset);
    } else {
        notes = std::move(loaded);
        m_clip = std::move(clip);
    }
    if (notes.empty() || !m_clip) return;
    StartGame();
    if (NimbusAnalytic::Active()) NimbusAnalytic::I().EventPlaySong(m_currentSong.key, ModeName(mode));
}

std::vector<Note> Game::ReadChart(std::string_view text) {
    try {
        return JsonHelper::ToArray<Note>(text);
    } catch (const JsonError& e) {
        Log::Error(std::string("Chart unreadable: ") + e.what());
        return {};
    }
}

void Game::StartGame() {
    onMatchStarting.Invoke(*this);
    ResetAll();
    m_isInGame = true;
    if (m_bg) m_bg->SetBgInGame();
    BuildMap();
    HideMenus();
    if (m_gunMainGame) {
        m_gunMainGame->SetTouchType(TouchToStartType::FromBegining);
        m_gunMainGame->Show();
    }
    SetBeatHolderActive(true);
}

void Game::HideMenus() {
    if (!UI::Active()) return;
    if (UI::I().listSongLoader) UI::I().listSongLoader->Hide();
    if (UI::I().gameHud) UI::I().gameHud->Hide();
}

void Game::ResetAll() {
    ApplyModeSettings();
    m_healthInMatch = m_healthBasedOnMode;
    m_starInMatch = 0;
    m_beatColor = 0;
    m_pointInMatch = 0;
    if (m_gunMainGame) {
        m_gunMainGame->ResetHealth(m_healthInMatch, m_healthInMatch);
        m_gunMainGame->OnUpdateStar(0);
        m_gunMainGame->OnUpdatePoint(0);
    }
    m_isImmortal = m_isEnding = m_isEndless = m_isDone = m_isInGame = m_isRunning = false;
    m_isReceivePreReward = m_isReceiveReward = false;
    m_beatInMatch = 0;
    m_currentTime = 0;
    m_time = m_timeImmortal;
    ++m_passSerial;  // a pending endless restart belongs to the match being reset
    if (m_mapLoader) m_mapLoader->ResetAll();
    if (m_gun) {
        m_gun->ResetAll();
        m_gun->EnableGun(false);
    }
    SetHandGunShown(false);
    if (m_gunMainGame) m_gunMainGame->ResetAll();
    if (m_source) m_source->SetPause(!m_isRunning);
    if (m_gun) m_gun->SetSprite(gun);
    if (UI::Active() && UI::I().gameHud) UI::I().gameHud->SetSprite(gun);
    m_combo = 0;
    m_outcome = Outcome::None;
    m_stats = {};
}

void Game::OnTouchToStart() {
    PlaceGunAtIcon();
    SetHandGunShown(true);
    if (m_handGun) m_handGun->Reload();
    m_isRunning = true;
    if (m_source) m_source->PlayOneShot(m_clip, 0, false);
}

// ---- every frame

void Game::OnUpdate() {
    if (!m_isRunning) return;
    if (m_mapLoader && m_source) m_mapLoader->Running(*m_source);
    if (m_gun && m_source) m_gun->Reload(*m_source);
    if (m_gunMainGame) m_gunMainGame->SetTimeLine(static_cast<float>(SongTime()));
    if (!m_isDone && m_isEnding) {
        m_isEnding = false;
        m_isReceivePreReward = true;
    }
    if (m_isImmortal) {
        if (m_time > 0) {
            m_time -= Time::DeltaTime();
        } else {
            m_isImmortal = false;
            if (m_gun) m_gun->SetEnableSpeedUp(false);
        }
    }
}

// ---- end of song and reward

void Game::OnLastBeatDone() {
    if (BehavesEndless()) {
        PlayEndless();
        return;
    }
    if (m_gunMainGame) m_gunMainGame->SetSpeedMovingLine(4);
    m_isEnding = true;
}

bool Game::IsLastRewardPoint(const PointReward& point) const {
    if (!m_mapLoader || m_mapLoader->ListPointReward().empty()) return false;
    return m_mapLoader->ListPointReward().back() == &point;
}

void Game::OnPointRewardEnter(PointReward& point) {
    const Vec3 at = GunPosition();
    EnableEffectGetCoin({at.x, at.y});
    VibrateNormal();
    if (m_gun && m_gun->GunMovement()) m_gun->GunMovement()->GunPunchScale();
    if (m_bg) m_bg->BackgroundShake();
    if (m_gunMainGame) m_gunMainGame->MovingLineShake();
    Profile::SetTotalPoint(Profile::TotalPoint() + 1);
    ++m_stats.coins;
    if (IsLastRewardPoint(point)) FinishAfterReward();
}

void Game::OnPointRewardMissed(PointReward& point) {
    if (IsLastRewardPoint(point)) FinishAfterReward();
}

void Game::FinishAfterReward() {
    if (NimbusAnalytic::Active()) NimbusAnalytic::I().EventPass(m_currentSong.key, ModeName(mode));
    m_isReceiveReward = false;
    OnStop();
    OnCaculatePointAndStart();
    m_outcome = Outcome::Finished;
    Tween::DelayedCall(1.0f, [this] { ShowFinishAfterReward(); }).SetLink(*this);
}

void Game::ShowFinishAfterReward() {
    if (m_gunMainGame) m_gunMainGame->Hide();
    SetBeatHolderActive(false);
    if (m_gunFinish) m_gunFinish->NoThanksButton();
    if (IsTutorialRun()) {
        if (m_gunFinish) m_gunFinish->DisableSomeButtonForTutorial();
        Profile::SetTutorial(Profile::Tutorial() + 1);
        isTestingTutorial = false;
    } else {
        DisplayAds::I().ForceShowAd();
    }
    if (m_gunFinish) m_gunFinish->Show();
}

void Game::OnStop() {
    if (m_source) m_source->SetPause(true);
    m_isRunning = false;
    m_isDone = true;
    // A match ended from the pause panel during the reward phase: the marker and the points must not go on
    // falling and paying coins, and finish the match a second time, behind the results.
    m_isReceivePreReward = m_isReceiveReward = false;
    if (m_gun) m_gun->EnableGun(false);
    SetHandGunShown(false);
}

void Game::OnCaculatePointAndStart() {
    if (m_gunFinish) m_gunFinish->SetData(m_pointInMatch, m_starInMatch, m_currentSong);
}

// ---- endless

void Game::PlayEndless() {
    m_isEndless = true;
    // The pass is rebuilt only if nothing has stopped or reset the match meanwhile; otherwise a restart
    // would bring the music and the beats back behind the results or the menu.
    const int pass = m_passSerial;
    Tween::DelayedCall(1.0f, [this, pass] {
        if (m_passSerial == pass && !m_isDone) ReloadEndlessPass();
    }).SetLink(*this);
    Tween::DelayedCall(3.0f, [this, pass] {
        if (m_passSerial == pass && !m_isDone) RestartEndlessPass();
    }).SetLink(*this);
}

void Game::ReloadEndlessPass() {
    if (m_gunMainGame) m_gunMainGame->EnableSpeedUp();
    m_isRunning = false;
    if (m_source) m_source->SetPause(true);
    const RemoteData& r = RemoteConfig::I().remoteData;
    if (m_mapLoader) m_mapLoader->speed += r.speedUpEndlessMode;
    if (m_gunMainGame)
        m_gunMainGame->SetSpeedMovingLine(m_gunMainGame->SpeedMovingLine() + r.speedUpMovingLineEndlessMode);
    m_beatInMatch = 0;
    if (m_mapLoader) m_mapLoader->ResetAll();
    if (m_gun) m_gun->ResetListTimeReload();
    if (m_gunMainGame) m_gunMainGame->SetUpEndlessModeUI(true);
    BuildMap();
}

void Game::RestartEndlessPass() {
    m_isRunning = true;
    ++m_stats.endlessPasses;
    if (m_source) m_source->PlayOneShot(m_clip, 0, false);
}

// ---- leaving a match early

void Game::OnEnd() {
    // The HUD stays up for a moment after a loss or a finish, and its results are already on their way; an
    // end pressed then would show them twice and, after a loss, hide the revive behind an ended match.
    if (m_outcome != Outcome::None) return;
    DisplayAds::I().ForceShowAd();
    OnStop();
    OnCaculatePointAndStart();
    m_outcome = Outcome::Ended;
    if (m_gunMainGame) m_gunMainGame->Hide();
    SetBeatHolderActive(false);
    Tween::DelayedCall(0.1f, [this] {
        if (!m_gunFinish) return;
        m_gunFinish->Ending();
        m_gunFinish->Show();
    }).SetLink(*this);
}

void Game::OnReplay() {
    ReportLeaving();
    OnStop();
    Tween::DelayedCall(0.5f, [this] {
        SetBeatHolderActive(false);
        if (m_gunFinish) m_gunFinish->Hide();
        StartGame();
    }).SetLink(*this);
}

void Game::OnClaimPointAndBackToMenu() {
    OnBackToMainMenu();
}

void Game::OnBackToMainMenu() {
    ReportLeaving();
    ReturnToMenu();
    RateUs::I().ShowRateAfterFinish();
    if (m_source) m_source->PlayOneShot(m_clip, 0, true);
}

void Game::OnLeaveBeforeStart() {
    if (!m_isInGame || m_isRunning || m_isDone || m_outcome != Outcome::None) return;
    SetBeatHolderActive(false);
    ReturnToMenu();
    if (m_source) m_source->PlayOneShot(m_clip, 0, true);
}

void Game::ReturnToMenu() {
    if (m_gunMainGame) m_gunMainGame->Hide();
    if (m_gunFinish) m_gunFinish->Hide();
    ResetAll();
    if (UI::Active() && UI::I().listSongLoader) UI::I().listSongLoader->Show();
    if (m_bg) m_bg->SetBgMenu();
    if (UI::Active() && UI::I().gameHud) UI::I().gameHud->Show();
    if (UI::Active() && UI::I().listSongLoader)
        UI::I().listSongLoader->OnPlayMusicClicked(Profile::CurrentIndexSong());
}

void Game::ReportLeaving() {
    if (m_outcome == Outcome::None) return;
    onMatchLeft.Invoke(*this);
    m_outcome = Outcome::None;
}

void Game::ClearCache() {
    Profile::DeleteAll();
}

}  // namespace bf
