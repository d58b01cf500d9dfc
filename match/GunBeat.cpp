/*
 * Runs one pooled beat from spawn to return. SetStartData rearms the one-shot flags, picks the
 * normal or held kind and anchors the fall to the match clock. OnUpdate then moves the beat, tests
 * it against the gun, shrinks a held trail, reports a miss and fires the sound, in that order. A
 * caught beat clears m_isMiss, which is what keeps the later miss test quiet. The removal methods
 * and the end of a catch or hold all go through ReturnToPool.
 */
#include "match/GunBeat.h"

#include <utility>

#include "foundation/ObjectPooler.h"
#include "foundation/SoundMusic.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

namespace bf {

namespace {
constexpr float kGunSoundLead = 0.1f;  // the gun fires this long before the hit time
constexpr float kCaughtReturnDelay = 0.5f;
constexpr float kMissedRemoveDelay = 0.7f;
constexpr float kBlinkHalf = 0.15f;
constexpr int kBlinkCount = 3;
}  // namespace

// ---- properties

void GunBeat::SetBeatTime(const bf::BeatTime& beatTime) {
    m_beatTime = beatTime;
    m_clip = beatTime.clip;
    m_timeCollision = beatTime.beat.timestamp;
    m_lengh = beatTime.beat.length;
}

bool GunBeat::EnableBeatChangeBackground() const {
    return m_beatChangeBg && m_beatChangeBg->ActiveSelf();
}

// m_isChangeBgBeat records the kind and outlives the marker: a catch hides the marker through
// ShowMarker, but the flag stays set until the next call here.
void GunBeat::SetEnableBeatChangeBackground(bool enable) {
    ShowMarker(enable);
    m_isChangeBgBeat = enable;
}

bool GunBeat::Enable() const {
    return m_renderer && m_renderer->Enabled();
}

void GunBeat::SetEnable(bool enable) {
    if (m_renderer) m_renderer->SetEnabled(enable);
}

// ---- lifecycle

void GunBeat::OnStart() {
    m_deltaCollisionY = 0.2f;
    m_deltaCollisionX = 0.5f;
    m_distanceMiss = 1.5f;
    m_animationScale = {1.32f, 1, 1};
    m_songSource = &SoundMusic::I();
    m_source.SetClip(m_clip);
    m_removeMissedSubscription = Game::onRemoveAllMissedBeat.Subscribe([this] { OnRemoveMissedBeat(); });
}

void GunBeat::OnDisable() {
    // Back in the pool: a held beat's looping sound ends here.
    m_source.Stop();
}

// Needs the beat time, next beat, marker flag and spawn position set beforehand, because the kind,
// the sprite and the start of the fall are read from them here.
void GunBeat::SetStartData(float speed, Transform* target, const Sprite& sprite, const Sprite& held,
                           const Sprite& ringed) {
    ++m_spawnSerial;
    // A blink left running by an earlier use of this copy must not reach the new beat.
    Tweens::Kill(this);
    if (m_renderer) m_renderer->SetOpacity(1);
    SetEnable(true);
    // True means still pending for these flags: m_isMiss is true while the beat can yet be missed,
    // and m_isFireSound while its sound has not fired. Without this reset a reused copy would keep
    // the spent flags of its last run.
    m_isMiss = m_isMoving = m_isFireSound = m_isCollide = true;
    m_isSpecialBeatEnterCollide = m_isSpecialBeatExitCollide = true;
    m_isScalingY = false;
    m_speed = speed;
    m_target = target;
    m_targetPosY = target ? target->Position().y : 0;
    Game* game = Game::GetInstance();
    m_fallFromY = GetTransform().Position().y;
    m_fallFromTime = m_lastClock = game ? game->BeatClock() : 0.0;

    // A long note without a next beat is treated as a normal one, as there would be no end time
    // for its hold.
    if (m_lengh <= 0 || !m_nextBeat) {
        m_isSpecialBeat = false;
        const bool shaped = held || ringed;
        if (m_renderer) m_renderer->SetSprite(m_isChangeBgBeat && ringed ? ringed : sprite);
        if (m_specialAnimation) m_specialAnimation->SetLocalScale(m_animationScale);
        ShowTrail(false);
        // A skin whose shapes name the kinds gets no triangle variant: it would read as another kind.
        if (!m_isChangeBgBeat) RandomBeatSprite(!shaped);
    } else {
        // The note's length only selects the held kind; the hold lasts until the next beat.
        m_isSpecialBeat = true;
        if (m_renderer) m_renderer->SetSprite(held ? held : m_specialBeatSprite);
        m_timeScaleY = m_holdGap = m_nextBeat->timeInit - m_beatTime.timeInit;
        // Trail length in world units is the time left times the fall speed: a gap of 0.8 s at
        // speed 10 gives 8.
        m_scaleY = m_timeScaleY * m_speed;
        ApplyTrailScale();
        ShowTrail(true);
    }
}

void GunBeat::RandomBeatSprite(bool apply) {
    // Drawn even without a triangle sprite, so seeded runs draw the same sequence whatever the art.
    if (Random::Range(1, 5) == 3 && apply && m_triangleBeatSprite && m_renderer)
        m_renderer->SetSprite(m_triangleBeatSprite);
}

void GunBeat::ChangeBeatColor(float colorRange) {
    if (SpriteRenderer* effect = m_colorChange ? m_colorChange : m_renderer) effect->SetHueShift(colorRange);
}

// ---- every frame

void GunBeat::OnUpdate() {
    Game* game = Game::GetInstance();
    if (!game) return;
    const double clock = game->BeatClock();
    // Taken before the running check, so the clock steps of a stopped match are measured frame by
    // frame and not as one jump on resuming.
    const double previousClock = std::exchange(m_lastClock, clock);
    if (!game->IsRunning()) {
        // Stopped: the fall and the hold wait, even for a song that plays on meanwhile.
        m_fallFromTime += clock - previousClock;
        m_holdFrom += clock - previousClock;
        return;
    }
    Transform& transform = GetTransform();

    if (m_isMoving) {
        Vec3 p = transform.Position();
        p.y = FallY(clock);
        transform.SetPosition(p);
    }
    // Without a target the beat only falls; it is not caught, missed or sounded.
    if (!m_target) return;

    const Vec3 pos = transform.Position();
    // The height band comes first, then the distance in the plane, so a gun at the right height
    // but more than m_deltaCollisionX away does not catch the beat.
    if (pos.y >= m_targetPosY - m_deltaCollisionY && pos.y <= m_targetPosY + m_deltaCollisionY) {
        const float d = Distance(pos.xy(), m_target->Position().xy());
        if (m_isSpecialBeat) {
            if (d <= m_deltaCollisionX && m_isSpecialBeatEnterCollide) {
                m_isScalingY = true;
                // The countdown takes this frame's step too, as the fall did.
                m_holdFrom = previousClock;
                m_isSpecialBeatEnterCollide = false;
                SetEnable(false);
                m_isMiss = false;
                // Stopping the fall keeps a held beat inside the height band, which the leave test
                // above the hold needs in order to run on later frames.
                m_isMoving = false;
                ShowMarker(false);
                onSpecialBeatEnter.Invoke(*this);
            } else if (d > m_deltaCollisionX && !m_isSpecialBeatEnterCollide && m_isSpecialBeatExitCollide) {
                m_isSpecialBeatExitCollide = false;
                onSpecialBeatExit.Invoke();
            }
        } else if (d <= m_deltaCollisionX && m_isCollide) {
            m_isMiss = false;
            m_isCollide = false;
            SetEnable(false);
            ShowTrail(false);
            ShowMarker(false);
            onBeatEnter.Invoke(*this);
            // The object stays active for the delay with its sprite hidden, so the gun sound can
            // still play; OnDisable would stop it.
            ReturnToPool(kCaughtReturnDelay);
        }
    }

    // Tests the scale set last time, so the hold ends on the update after the trail drops below 1.
    // A trail that starts below 1, such as 0.5 for a 0.3 s gap at speed 10 and own scale 1, enters
    // and completes its hold in the same update.
    if (m_isScalingY) {
        if (TrailScaleY() >= 1) {
            // Recomputed from the full gap and not reduced per frame, so uneven frames add no
            // drift.
            m_timeScaleY = m_holdGap - static_cast<float>(clock - m_holdFrom);
            m_scaleY = m_timeScaleY * m_speed;
            ApplyTrailScale();
        } else {
            m_isScalingY = false;
            ShowTrail(false);
            m_isCollide = false;
            // The hold is over: the gun moving on during the frame before the return is not a leave.
            m_isSpecialBeatExitCollide = false;
            onBeatEnter.Invoke(*this);
            ReturnToPool(0);
        }
    }

    if (transform.Position().y < m_targetPosY - m_distanceMiss && m_isMiss) {
        m_isMiss = false;
        onBeatMiss.Invoke(*this);
    }

    if (m_isFireSound) {
        const SoundMusic* music = m_songSource.Get();
        const float songTime = music ? static_cast<float>(music->m_audioSource.Time()) : 0.0f;
        // Compares the music's own playback time, not BeatClock, and does not depend on a catch: a
        // timestamp of 12 fires from 11.9 on, once per spawn.
        if (music && songTime >= m_timeCollision - kGunSoundLead) {
            m_isFireSound = false;
            if (m_isSpecialBeat) {
                // Loops until the beat goes back to the pool.
                m_source.SetClip(m_clip);
                m_source.SetLoop(true);
                m_source.Play();
            } else if (m_clip) {
                m_source.PlayOneShot(m_clip);
            }
        }
    }
}

// ---- removal

void GunBeat::OnRemoveNormalMissedBeat() {
    SetEnable(false);
    ShowTrail(false);
    if (Game* game = Game::GetInstance()) game->EnableEffectBeatCollision(GetTransform().Position().xy());
    ReturnToPool(0);
}

void GunBeat::OnRemoveMissedBeat() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    // Leaves alone beats still in or above the catch band, and caught ones, whose sprite is
    // already hidden.
    if (GetTransform().Position().y >= m_targetPosY - m_deltaCollisionY || !Enable()) return;
    const std::uint64_t serial = m_spawnSerial;
    Tween::DelayedCall(kMissedRemoveDelay, [this, serial] {
        // Returned and spawned again meanwhile: that is another beat now.
        if (m_spawnSerial != serial || !GetGameObject().ActiveInHierarchy()) return;
        SetEnable(false);
        ShowTrail(false);
        if (Game* game = Game::GetInstance()) game->EnableEffectBeatCollision(GetTransform().Position().xy());
        ReturnToPool(0);
    }).SetLink(*this);
}

// Three fades out and back at 0.15 s each way make 0.9 s and end at full opacity.
void GunBeat::OnMakeBlingGameOverBeat() {
    if (!m_renderer) return;
    Ref<SpriteRenderer> renderer(m_renderer);
    auto fade = [renderer](float alpha) {
        return Tween::To<float>([renderer] { return renderer->Opacity(); },
                                [renderer](float a) { renderer->SetOpacity(a); }, alpha, kBlinkHalf)
            .SetTarget(renderer.Get(), [renderer] { return renderer.Get() != nullptr; })
            .SetEase(Ease::Linear);
    };
    Sequence blink = Sequence::Create();
    for (int i = 0; i < kBlinkCount; ++i) blink.Append(fade(0)).Append(fade(1));
    blink.SetLink(*this);
}

// ---- helpers

float GunBeat::FallY(double clock) const {
    // Subtracts the times as doubles and narrows only the result. From y 6 at speed 10, 0.5 s
    // gives y 1.
    return static_cast<float>(m_fallFromY - m_speed * (clock - m_fallFromTime));
}

// Dividing by the beat's own scale cancels what the trail inherits from it, and a zero scale
// counts as 1. With m_scaleY 8 and own scale 1 the result is 8 * 0.5 - 1 = 3; it reaches 1 at
// m_scaleY 4.
float GunBeat::TrailScaleFor() const {
    const float own = GetTransform().LocalScale().y;
    return m_scaleY / (own != 0 ? own : 1.0f) * 0.5f - 1.0f;
}

float GunBeat::TrailScaleY() const {
    return m_specialAnimation ? m_specialAnimation->LocalScale().y : TrailScaleFor();
}

void GunBeat::ApplyTrailScale() {
    if (m_specialAnimation)
        m_specialAnimation->SetLocalScale({m_animationScale.x, TrailScaleFor(), m_animationScale.z});
}

void GunBeat::ShowTrail(bool show) {
    if (m_specialAnimation) m_specialAnimation->GetGameObject().SetActive(show);
}

void GunBeat::ShowMarker(bool show) {
    if (m_beatChangeBg) m_beatChangeBg->SetActive(show);
}

// With no pooler present nothing happens and the beat stays active.
void GunBeat::ReturnToPool(float delay) {
    if (ObjectPooler* pool = ObjectPooler::GetInstance()) pool->DespawnObjectPool(&GetGameObject(), delay);
}

}  // namespace bf
