// Game, scoring: what a hit, a hold and a miss do to points, combo, stars, progress and health, when the
// match is lost, and the revive by rewarded advertisement.
#include <algorithm>

#include "catalogue/NimbusAnalytic.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBG.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/MatchHud.h"
#include "match/MatchResults.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace bf {

namespace {
// Drops the depth, so that distances are measured in the plane of the play field.
Vec2 Flat(Vec3 v) {
    return {v.x, v.y};
}
}  // namespace

int Game::BeatIndex(const GunBeat& beat) const {
    return beat.IndexInMap();
}

int Game::BeatCount() const {
    return static_cast<int>(m_mapLoader->ListBeatTime().size());
}

bool Game::IsLastBeat(const GunBeat& beat) const {
    return !m_mapLoader->ListBeatTime().empty() && BeatIndex(beat) == BeatCount() - 1;
}

// ---- hits

void Game::RecordHit(GunBeat& beat) {
    MatchHit hit;
    hit.timing = static_cast<float>(BeatClock() - beat.m_timeCollision);
    hit.offsetX = beat.GetTransform().Position().x - GunPosition().x;
    // Caught on the first frame it could be: the gun was waiting, the player's timing shows nothing.
    if (beat.m_speed > 0) hit.waited = hit.timing <= -beat.m_deltaCollisionY / beat.m_speed + 1.5f / 60;
    m_stats.hits.push_back(hit);
}

void Game::OnBeatEnter(GunBeat& beat) {
    const bool held = beat.IsSpecialBeat();
    if (!held) RecordHit(beat);
    if (!held) VibrateNormal();
    const float d = Distance(Flat(beat.GetTransform().Position()), Flat(GunPosition()));
    // Read at each hit: the settings can be opened during a match.
    const bool assist = Profile::WidePerfect();
    if (assist) m_stats.assisted = true;
    if (d < (assist ? kAssistPerfectDistance : kPerfectDistance)) {
        m_combo += 1;
        ++m_stats.perfect;
        m_stats.maxCombo = std::max(m_stats.maxCombo, m_combo);
        m_gunMainGame->EnableScore(m_gunMainGame->SpawnScorePerfectText(m_combo));
    } else {
        ++m_stats.great;
        m_gunMainGame->EnableScore(m_gunMainGame->SpawnScoreGreatText());
        m_combo = 0;
    }
    if (held) {
        // Counted when its hold began.
        m_pointInMatch += m_combo != 0 ? m_combo : kGreatPointsHeld;
    } else {
        m_pointInMatch += m_combo != 0 ? m_combo : kGreatPointsNormal;
        m_beatInMatch += 1;
    }
    if (m_gun->GunMovement()) m_gun->GunMovement()->GunPunchScale();
    m_bg->BackgroundShake();
    m_gunMainGame->MovingLineShake();
    DetectChangeColor();
    const Vec3 at = GunPosition();
    EnableEffectBeatCollision({at.x, at.y});
    m_gunMainGame->OnUpdatePoint(m_pointInMatch);
    UpdateGameSlider();
    HandleStar(beat);
    if (IsLastBeat(beat)) OnLastBeatDone();
}

void Game::HandleStar(GunBeat& beat) {
    if (m_isEndless) return;
    std::vector<int>& points = m_mapLoader->ListSongStarPoint();
    if (points.empty()) return;
    if (BeatIndex(beat) >= points.front()) {
        m_starInMatch += 1;
        m_gunMainGame->OnUpdateStar(m_starInMatch);
        points.erase(points.begin());
    }
}

void Game::UpdateGameSlider() {
    if (m_isEndless) return;
    m_gunMainGame->RunSlider(static_cast<float>(m_beatInMatch), static_cast<float>(BeatCount()));
}

// ---- holds

void Game::OnSpecialBeatEnter(GunBeat& beat) {
    RecordHit(beat);
    VibrateLoop();
    m_beatInMatch += 1;
    if (m_gun->GunMovement()) m_gun->GunMovement()->GunShake(true);
    m_bg->BackgroundShake();
    m_gunMainGame->MovingLineShake();
    DetectChangeColor();
    const Vec3 at = GunPosition();
    EnableEffectBeatCollision({at.x, at.y});
    const Vec3 beatAt = beat.GetTransform().Position();
    EnableEffectSpecial({beatAt.x, beatAt.y}, beat.TimeScale());
}

void Game::OnSpecialBeatExit() {
    CancelVibrate();
    if (m_gun->GunMovement()) m_gun->GunMovement()->GunShake(false);
}

// ---- misses

void Game::OnBeatMiss(GunBeat& beat) {
    m_combo = 0;
    m_beatInMatch += 1;
    ++m_stats.miss;
    if (m_gun->GunMovement()) m_gun->GunMovement()->GunPunchScale();
    m_bg->BackgroundShake();
    UpdateGameSlider();
    const bool last = IsLastBeat(beat);

    if (IsTutorialRun()) {
        // The tutorial run shows what a miss costs, but never ends early and never loops: with the hearts
        // gone it is failed and plays on to its results, which offer a retry.
        if (m_healthInMatch > 0) {
            m_healthInMatch -= 1;
            m_gunMainGame->OnUpdateHealth(m_healthInMatch);
            m_gunMainGame->ChangeColorBGBeatMiss();
            if (m_healthInMatch == 0) m_tutorialFailed = true;
        }
        beat.OnRemoveNormalMissedBeat();
        if (last) {
            m_gunMainGame->SetSpeedMovingLine(4);
            m_state = MatchState::Ending;
        }
        return;
    }
    if (IsPractice()) {
        // The miss shows and costs a heart, but a practice loop is never lost.
        VibratePattern();
        if (m_healthInMatch > 0) m_gunMainGame->OnUpdateHealth(--m_healthInMatch);
        m_gunMainGame->ChangeColorBGBeatMiss();
        const Vec3 at = GunPosition();
        EnableEffectBrokenGlass({at.x, at.y});
        m_gunMainGame->EnableScore(m_gunMainGame->SpawnMissText());
        beat.OnRemoveNormalMissedBeat();
        return;
    }

    bool lostHealth = false;
    if (!m_isImmortal) {
        VibratePattern();
        m_healthInMatch -= 1;
        lostHealth = true;
        m_gunMainGame->OnUpdateHealth(m_healthInMatch);
        m_gunMainGame->ChangeColorBGBeatMiss();
        const Vec3 at = GunPosition();
        EnableEffectBrokenGlass({at.x, at.y});
        m_gunMainGame->EnableScore(m_gunMainGame->SpawnMissText());
    }

    // Lost exactly when a miss brings health to 0: a mode that starts with less is never lost by misses.
    if (lostHealth && m_healthInMatch == 0) {
        LoseMatch(beat);
        return;
    }
    beat.OnRemoveNormalMissedBeat();
    if (last) OnLastBeatDone();
}

void Game::LoseMatch(GunBeat& beat) {
    if (NimbusAnalytic::Active()) NimbusAnalytic::I().EventLose(m_currentSong.key, ModeName(mode));
    m_gunMainGame->EnableGameOverSound();
    VibrateHardcore();
    m_gun->EffectGameOver();
    beat.OnMakeBlingGameOverBeat();
    m_currentTime = static_cast<float>(SongTime());
    OnStop();
    OnCaculatePointAndStart();
    if (BehavesEndless() && !IsAssisted())
        Profile::SetBestEndlessScore(m_currentSong.key, mode, m_pointInMatch);
    m_outcome = Outcome::Lost;
    Tween::DelayedCall(1.5f, [this] {
        m_gunMainGame->Hide();
        SetBeatHolderActive(false);
        m_gunFinish->Show();
        m_gunFinish->SetIsRunTimer(true);
    }).SetLink(*this);
}

// ---- revive

void Game::OnContinue() {
    onAskVideo.Invoke(TypeShowAds::GameOver);
}

void Game::OnAdsGameOverSucess() {
    // A video that completes after the player has left the lost match (declined, went home, replayed)
    // revives nothing: there is no stopped match to resume any more.
    if (m_outcome != Outcome::Lost || m_state != MatchState::Stopped) return;
    if (NimbusAnalytic::Active()) NimbusAnalytic::I().EventViewAdsRevive(m_currentSong.key);
    m_healthInMatch = m_healthBasedOnMode;
    m_outcome = Outcome::None;
    m_gunMainGame->ResetHealth(m_healthInMatch, m_healthInMatch);
    m_gunMainGame->SetTouchType(TouchToStartType::FromTime);
    m_gunMainGame->Show();
    SetBeatHolderActive(true);
    m_gunFinish->Hide();
    onRemoveAllMissedBeat.Invoke();
}

void Game::OnAdsGameOverFail() {
    m_gunFinish->OnAdsGameOverFail();
    Log::Error("Ads Fail");
}

void Game::OnTouchToRevive() {
    PlaceGunAtIcon();
    SetHandGunShown(true);
    m_state = MatchState::Running;
    if (m_source) m_source->PlayOneShot(m_clip, m_currentTime, false);
    m_isImmortal = true;
    m_time = m_timeImmortal;
    m_gun->SetEnableSpeedUp(true);
}

void Game::OnShowAdsForMoreMoney() {
    onAskVideo.Invoke(TypeShowAds::ViewAdsForMoreMoney);
}

}  // namespace bf
