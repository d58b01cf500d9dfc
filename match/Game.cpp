// Game, match flow: wiring at creation and start, the per-mode reset, the start of a match and its per-frame
// loop, the end of the song with the reward phase, endless passes, stopping, replay and the return to the
// menu.
#include "match/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "catalogue/NimbusAnalytic.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongLoader.h"
#include "chart/NoteJson.h"
#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/Gun.h"
#include "match/GunBG.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/MatchHud.h"
#include "match/MatchResults.h"
#include "match/PointReward.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace bf {

// ---- set-up

void Game::DeclareWiring(Wiring& wiring) const {
    wiring.Require("songLoader", songLoader)
        .Require("m_mapLoader", m_mapLoader)
        .Require("m_gun", m_gun)
        .Require("m_bg", m_bg)
        .Require("m_tutorial", m_tutorial)
        .Require("m_handGun", m_handGun)
        .Require("m_gunMainGame", m_gunMainGame)
        .Require("m_gunFinish", m_gunFinish);
}

void Game::OnSingletonDestroy() {
    m_songLoadedSubscription.Reset();
}

void Game::OnStart() {
    m_source = &SoundMusic::I();
    m_songLoadedSubscription = songLoader->onLoaded.Subscribe(
        [this](ClipPtr clip, const std::vector<Note>& loaded) { OnSongLoaded(std::move(clip), loaded); });
    SubscribeMatchEvents();
    StartRoutine(CheckTutorial());
    AudioListener::SetVolume(Profile::IsSound() ? 1.0f : 0.0f);
}

void Game::SubscribeMatchEvents() {
    auto& s = m_subscriptions;
    s.push_back(GunBeat::onBeatEnter.Subscribe([this](GunBeat& beat) { OnBeatEnter(beat); }));
    s.push_back(GunBeat::onBeatMiss.Subscribe([this](GunBeat& beat) { OnBeatMiss(beat); }));
    s.push_back(GunBeat::onSpecialBeatEnter.Subscribe([this](GunBeat& beat) { OnSpecialBeatEnter(beat); }));
    s.push_back(GunBeat::onSpecialBeatExit.Subscribe([this] { OnSpecialBeatExit(); }));
    s.push_back(MatchHud::onTouchFromBegining.Subscribe([this] { OnTouchToStart(); }));
    s.push_back(MatchHud::onTouchFromTime.Subscribe([this] { OnTouchToRevive(); }));
    s.push_back(MatchHud::onEnd.Subscribe([this] { OnEnd(); }));
    s.push_back(MatchHud::onTutorial.Subscribe([this] { OnTouchTutorial(); }));
    s.push_back(MatchHud::onBackBeforeStart.Subscribe([this] { OnLeaveBeforeStart(); }));
    s.push_back(MatchHud::onTouchFromPause.Subscribe([this] { OnResumeAfterInterruption(); }));
    s.push_back(MatchHud::onResumed.Subscribe([this] { m_resumeFrom = -1; }));
    s.push_back(MatchHud::onPractice.Subscribe([this](double from, double to, int percent) {
        StartPractice({from, to, percent});
    }));
    s.push_back(Interruption::onBegin.Subscribe([this](Interruption::Cause cause) { OnInterrupted(cause); }));
    s.push_back(MatchResults::onClaimPointAndBackToMenu.Subscribe([this] { OnClaimPointAndBackToMenu(); }));
    s.push_back(MatchResults::onContinue.Subscribe([this] { OnContinue(); }));
    s.push_back(MatchResults::onShowAdsForMoreMoney.Subscribe([this] { OnShowAdsForMoreMoney(); }));
    s.push_back(MatchResults::onReplay.Subscribe([this] { OnReplay(); }));
    s.push_back(
        PointReward::onReceiveRewardPoint.Subscribe([this](PointReward& p) { OnPointRewardEnter(p); }));
    s.push_back(PointReward::onMissRewardPoint.Subscribe([this](PointReward& p) { OnPointRewardMissed(p); }));
}

// ---- helpers

Vec3 Game::GunPosition() const {
    return m_gun->GetTransform().Position();
}

// Asks for the kind of match, not its progress: m_isEndless is set only when the first pass has
// ended, too late to decide what the last beat leads to.
bool Game::BehavesEndless() const {
    return mode == Mode::Endless || isTestEndlessMode;
}

// The raw playback position, used for the time line. Unlike BeatClock it can step back when the
// song wraps.
double Game::SongTime() const {
    return m_source ? m_source->m_audioSource.Time() : 0.0;
}

void Game::SetBeatHolderActive(bool active) {
    if (!ObjectPooler::Active()) return;
    if (GameObject* holder = ObjectPooler::I().GetParentObject(Profile::m_poolGunBeat))
        holder->SetActive(active);
}

void Game::SetHandGunShown(bool shown) {
    m_handGun->GetGameObject().SetActive(shown);
}

void Game::PlaceGunAtIcon() {
    Vec3 at = GunPosition();
    GameObject* icon = m_gunMainGame->GunIcon();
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

// The first call in a frame computes the value and later calls return it unchanged, so all beats
// of a frame agree. Example with the clock at 10.00 while playing: a song time of 10.02 is taken;
// 9.90 is only 0.10 back, so the clock holds at 10.00; 0.02 is 9.98 back, counts as a wrap, and a
// frame of 0.016 s moves the clock to 10.016.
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
        // Neither playing nor paused means the song has run out, or there is no player, so frame
        // time carries the clock on. A paused song reaches neither branch and the clock stands
        // still.
        m_beatClock += Time::DeltaTime();
    }
    m_beatClockFresh = false;
    return m_beatClock;
}

void Game::BuildMap() {
    BuildMap(notes);
}

void Game::BuildMap(const std::vector<Note>& chart) {
    m_beatClockFresh = true;  // the map's beats are gone; the song starts over
    m_mapLoader->LoadMap(chart);
    m_mapLoader->DetectGunSound(m_mapLoader->ListBeatTime(), m_timeBetween);
    m_gun->DetectGunReload(m_mapLoader->ListBeatTime(), m_timeBetween);
    // A map without beats has no last beat to wait for: the pass goes straight to its rewards once it runs
    // (Run) instead of running forever.
    if (m_mapLoader->ListBeatTime().empty()) m_gunMainGame->SetSpeedMovingLine(4);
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
            // Hearts to learn by; running out of them fails the run without ending it (see the scoring).
            m_healthBasedOnMode = r.healthBasedOnNormalMode, speed = r.speedNormalMode,
            line = r.speedMovingLineNormalMode;
            break;
        default:
            return;  // a value outside the enumeration keeps the previous settings
    }
    m_mapLoader->speed = speed;
    m_gunMainGame->SetSpeedMovingLine(line);
}

// ---- loading and start

void Game::StartLoadSong() {
    songLoader->Load(m_currentSong);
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
    if (m_clip) DropNotesPastAudio(notes, *m_clip, m_currentSong.key);
    if (notes.empty() || !m_clip) return;
    StartGame();
    if (NimbusAnalytic::Active()) NimbusAnalytic::I().EventPlaySong(m_currentSong.key, ModeName(mode));
}

// A malformed chart is logged and becomes an empty list, which both callers treat as no match to
// start. Only JsonError is caught; another exception would pass through.
std::vector<Note> Game::ReadChart(std::string_view text) {
    try {
        return JsonHelper::ToArray<Note>(text);
    } catch (const JsonError& e) {
        Log::Error(std::string("Chart unreadable: ") + e.what());
        return {};
    }
}

void Game::DropNotesPastAudio(std::vector<Note>& notes, const AudioClip& clip, const std::string& song) {
    if (clip.Frames() <= 0) return;
    const double length = clip.Length();
    const auto before = notes.size();
    std::erase_if(notes, [length](const Note& note) { return note.timestamp > length; });
    if (notes.size() == before) return;
    char text[200];
    std::snprintf(text, sizeof text, "Chart of %s: %zu notes past the end of its %.3f s audio dropped",
                  song.c_str(), before - notes.size(), length);
    Log::Info(text);
}

void Game::StartGame() {
    onMatchStarting.Invoke(*this);
    ResetAll();
    m_state = MatchState::Ready;
    m_bg->SetBgInGame();
    BuildMap();
    HideMenus();
    m_gunMainGame->SetTouchType(TouchToStartType::FromBegining);
    m_gunMainGame->Show();
    SetBeatHolderActive(true);
}

void Game::HideMenus() {
    onHideMenus.Invoke();
}

void Game::ResetAll() {
    ApplyModeSettings();
    m_healthInMatch = m_healthBasedOnMode;
    m_starInMatch = 0;
    m_beatColor = 0;
    m_pointInMatch = 0;
    m_gunMainGame->ResetHealth(m_healthInMatch, m_healthInMatch);
    m_gunMainGame->OnUpdateStar(0);
    m_gunMainGame->OnUpdatePoint(0);
    m_state = MatchState::Menu;
    m_isImmortal = m_isEndless = false;
    m_beatInMatch = 0;
    m_currentTime = 0;
    m_time = m_timeImmortal;
    ++m_passSerial;  // a pending endless restart belongs to the match being reset
    m_mapLoader->ResetAll();
    m_gun->ResetAll();
    m_gun->EnableGun(false);
    SetHandGunShown(false);
    m_gunMainGame->ResetAll();
    if (m_source) m_source->SetPause(true);
    m_gun->SetSprite(gun);
    onReset.Invoke(*this);
    m_combo = 0;
    m_outcome = Outcome::None;
    m_stats = {};
    m_stats.assisted = Profile::WidePerfect();
    m_resumeFrom = -1;
    m_practice.reset();
    m_practiceClip.reset();
    m_practiceNotes.clear();
    m_practiceLoops = 0;
}

void Game::OnTouchToStart() {
    PlaceGunAtIcon();
    SetHandGunShown(true);
    m_handGun->Reload();
    Run();
    if (m_source) m_source->PlayOneShot(m_clip, 0, false);
}

void Game::Run() {
    m_state = m_mapLoader->ListBeatTime().empty() ? MatchState::Ending : MatchState::Running;
}

// ---- every frame

void Game::OnUpdate() {
    if (!IsRunning()) return;
    if (IsPractice()) CheckPracticeLoop();
    if (m_source) m_mapLoader->Running(*m_source);
    if (IsTutorialRun()) CoachNewBeats();
    if (m_source) m_gun->Reload(*m_source);
    m_gunMainGame->SetTimeLine(static_cast<float>(SongTime()));
    if (m_state == MatchState::Ending) m_state = MatchState::PreReward;
    if (m_isImmortal) {
        if (m_time > 0) {
            m_time -= Time::DeltaTime();
        } else {
            m_isImmortal = false;
            m_gun->SetEnableSpeedUp(false);
        }
    }
}

// ---- end of song and reward

void Game::OnLastBeatDone() {
    if (IsPractice()) return;  // the loop starts over at B instead; practice has no rewards
    if (BehavesEndless()) {
        PlayEndless();
        return;
    }
    m_gunMainGame->SetSpeedMovingLine(4);
    m_state = MatchState::Ending;
}

bool Game::IsLastRewardPoint(const PointReward& point) const {
    if (m_mapLoader->ListPointReward().empty()) return false;
    return m_mapLoader->ListPointReward().back() == &point;
}

void Game::OnPointRewardEnter(PointReward& point) {
    const Vec3 at = GunPosition();
    EnableEffectGetCoin({at.x, at.y});
    VibrateNormal();
    if (m_gun->GunMovement()) m_gun->GunMovement()->GunPunchScale();
    m_bg->BackgroundShake();
    m_gunMainGame->MovingLineShake();
    Profile::AddTotalPoint(1);
    ++m_stats.coins;
    if (IsLastRewardPoint(point)) FinishAfterReward();
}

// A missed point pays nothing, but the last one must still close the match, or the reward phase
// would have no end.
void Game::OnPointRewardMissed(PointReward& point) {
    if (IsLastRewardPoint(point)) FinishAfterReward();
}

void Game::FinishAfterReward() {
    if (NimbusAnalytic::Active()) NimbusAnalytic::I().EventPass(m_currentSong.key, ModeName(mode));
    OnStop();
    OnCaculatePointAndStart();
    m_outcome = Outcome::Finished;
    Tween::DelayedCall(1.0f, [this] { ShowFinishAfterReward(); }).SetLink(*this);
}

void Game::ShowFinishAfterReward() {
    m_gunMainGame->Hide();
    SetBeatHolderActive(false);
    m_gunFinish->NoThanksButton();
    if (IsTutorialRun()) {
        m_gunFinish->DisableSomeButtonForTutorial();
        Profile::SetTutorial(Profile::Tutorial() + 1);
        isTestingTutorial = false;
        m_tutorialAgain = false;
        if (m_tutorialFailed) m_gunFinish->OfferRetry();
    } else {
        onForceShowAd.Invoke();
    }
    m_gunFinish->Show();
}

void Game::OnStop() {
    if (m_source) m_source->SetPause(true);
    // Ended from the pause panel during the reward phase too: the marker and the points must not go on
    // falling and paying coins, and finish the match a second time, behind the results.
    m_state = MatchState::Stopped;
    m_gun->EnableGun(false);
    SetHandGunShown(false);
}

void Game::OnCaculatePointAndStart() {
    m_gunFinish->SetData(m_pointInMatch, m_starInMatch, m_currentSong);
}

// ---- endless

void Game::PlayEndless() {
    m_isEndless = true;
    // The pass is rebuilt only if nothing has stopped or reset the match meanwhile; otherwise a restart
    // would bring the music and the beats back behind the results or the menu.
    const int pass = m_passSerial;
    Tween::DelayedCall(1.0f, [this, pass] {
        if (m_passSerial == pass && !IsDone()) ReloadEndlessPass();
    }).SetLink(*this);
    Tween::DelayedCall(3.0f, [this, pass] {
        if (m_passSerial == pass && !IsDone()) RestartEndlessPass();
    }).SetLink(*this);
}

void Game::ReloadEndlessPass() {
    m_gunMainGame->EnableSpeedUp();
    m_state = MatchState::Ready;
    if (m_source) m_source->SetPause(true);
    const RemoteData& r = RemoteConfig::I().remoteData;
    m_mapLoader->speed += r.speedUpEndlessMode;
    m_gunMainGame->SetSpeedMovingLine(m_gunMainGame->SpeedMovingLine() + r.speedUpMovingLineEndlessMode);
    m_beatInMatch = 0;
    m_mapLoader->ResetAll();
    m_gun->ResetListTimeReload();
    m_gunMainGame->SetUpEndlessModeUI(true);
    BuildMap();
}

void Game::RestartEndlessPass() {
    Run();
    ++m_stats.endlessPasses;
    if (m_source) m_source->PlayOneShot(m_clip, 0, false);
}

// ---- interruptions

void Game::OnInterrupted(Interruption::Cause cause) {
    // The tutorial too: its music must not play on while nobody watches.
    if (m_state != MatchState::Running) return;
    const AudioSource* music = m_source ? &m_source->m_audioSource : nullptr;
    const bool playing = music && music->IsPlaying();
    const double stoppedAt = SongTime();
    if (!m_gunMainGame->PauseForInterruption()) return;
    ++m_stats.interruptions;
    // Interrupted again during the countdown: the song has not moved since the last stop.
    if (m_resumeFrom < 0 && playing) m_resumeFrom = std::max(0.0, stoppedAt - kResumeRewind);
    Log::Info("Match paused: " + std::string(Interruption::Name(cause)));
}

void Game::OnResumeAfterInterruption() {
    if (m_resumeFrom < 0 || !m_source) return;
    AudioSource& music = m_source->m_audioSource;
    // Whole frames, so the song replays on the very samples it played before (song seconds: a practice
    // section's clip maps them onto its own frames).
    music.SetTime(m_resumeFrom);
    m_beatClockFresh = true;  // the clock goes back with the song instead of carrying on
}

// ---- leaving a match early

void Game::OnEnd() {
    // The HUD stays up for a moment after a loss or a finish, and its results are already on their way; an
    // end pressed then would show them twice and, after a loss, hide the revive behind an ended match.
    if (m_outcome != Outcome::None) return;
    if (IsPractice()) return LeavePractice();
    onForceShowAd.Invoke();
    OnStop();
    OnCaculatePointAndStart();
    m_outcome = Outcome::Ended;
    m_gunMainGame->Hide();
    SetBeatHolderActive(false);
    Tween::DelayedCall(0.1f, [this] {
        m_gunFinish->Ending();
        m_gunFinish->Show();
    }).SetLink(*this);
}

void Game::OnReplay() {
    ReportLeaving();
    OnStop();
    Tween::DelayedCall(0.5f, [this] {
        SetBeatHolderActive(false);
        m_gunFinish->Hide();
        if (mode == Mode::Tutorial) {
            // A retry of the tutorial: its own prompt, and it still counts as the tutorial run.
            m_tutorialAgain = true;
            StartTutorial();
        } else {
            StartGame();
        }
    }).SetLink(*this);
}

void Game::OnClaimPointAndBackToMenu() {
    OnBackToMainMenu();
}

void Game::OnBackToMainMenu() {
    const bool cleared = m_outcome == Outcome::Finished;
    ReportLeaving();
    ReturnToMenu();
    onShowRate.Invoke(cleared);
    if (m_source) m_source->PlayOneShot(m_clip, 0, true);
}

void Game::OnLeaveBeforeStart() {
    if (m_state != MatchState::Ready || m_outcome != Outcome::None) return;
    SetBeatHolderActive(false);
    ReturnToMenu();
    if (m_source) m_source->PlayOneShot(m_clip, 0, true);
}

void Game::ReturnToMenu() {
    m_tutorialAgain = false;
    m_gunMainGame->Hide();
    m_gunFinish->Hide();
    ResetAll();
    m_bg->SetBgMenu();
    onBackToMenu.Invoke(*this);
}

// Raises the event at most once per match: the outcome is cleared afterwards, so a repeated call
// returns early. Listeners still see the outcome and statistics of the match being left.
void Game::ReportLeaving() {
    if (m_outcome == Outcome::None) return;
    onMatchLeft.Invoke(*this);
    m_outcome = Outcome::None;
}

void Game::ClearCache() {
    Profile::DeleteAll();
}

}  // namespace bf
