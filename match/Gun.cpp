/*
 * Drives the player's gun: its sprites, its scale punch, the speed-up and game-over effects, and
 * the reload sound timed to the music. DetectGunReload turns the beat list into a queue of reload
 * times, and Reload, called while a match runs, plays the sound as each one comes due. The queue
 * has to be reset before it is filled again. EnableGun switches the speed-up effect off whichever
 * way it is called.
 */
#include "match/Gun.h"

#include "foundation/ShopGunItem.h"
#include "foundation/SoundMusic.h"
#include "match/GunMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TransformTweens.h"

namespace bf {

namespace {
constexpr float kSpeedUpBelow = 0.3f;
constexpr Vec3 kSpeedUpParkedScale{2.5f, 2.5f, 2.5f};
constexpr float kDeadEffectLife = 2.0f;
}  // namespace

void Gun::OnStart() {
    m_tweenScale = GetTransform().LocalScale() * 0.5f;
    source.SetClip(clip);
    SetEnableSpeedUp(false);
}

// While shown, the effect is not a child of the gun, so its position has to be copied every frame.
void Gun::OnUpdate() {
    if (!EnableSpeedUp()) return;
    m_speedUp->GetTransform().SetPosition(GetTransform().Position() - Vec3{0, kSpeedUpBelow, 0});
}

bool Gun::EnableSpeedUp() const {
    return m_speedUp && m_speedUp->ActiveSelf();
}

void Gun::SetEnableSpeedUp(bool enable) {
    if (!m_speedUp) return;
    Transform& effect = m_speedUp->GetTransform();
    if (enable) {
        // Detached, so the gun's punches and shakes do not scale it.
        effect.SetParent(GetTransform().Parent());
        effect.SetLocalScale(Vec3::One());
        m_speedUp->SetActive(true);
    } else {
        effect.SetParent(&GetTransform());
        effect.SetLocalScale(kSpeedUpParkedScale);
        m_speedUp->SetActive(false);
    }
}

// Plays at most one sound per call, m_timeAdd seconds ahead of the front time: with 4.0 queued and
// a lead of 0.5 it sounds from 3.5.
void Gun::Reload(const SoundMusic& music) {
    if (m_listTimeReload.empty()) return;
    if (static_cast<float>(music.m_audioSource.Time()) < m_listTimeReload.front() - m_timeAdd) return;
    if (clip) source.PlayOneShot(clip);
    m_listTimeReload.erase(m_listTimeReload.begin());
}

void Gun::ResetAll() {
    ResetListTimeReload();
    if (m_gunMovement) m_gunMovement->ResetAll();
}

// Queues the first beat and each beat after a gap longer than timeBetween. With 0.6, beats at 1.0,
// 1.4 and 2.5 give 1.0 and 2.5.
void Gun::DetectGunReload(const std::vector<BeatTime>& listBeat, float timeBetween) {
    for (std::size_t i = 0; i < listBeat.size(); ++i) {
        const float t = listBeat[i].beat.timestamp;
        if (i == 0 || t - listBeat[i - 1].beat.timestamp > timeBetween) m_listTimeReload.push_back(t);
    }
}

void Gun::EnableGun(bool isEnable) {
    if (m_gunCenter) m_gunCenter->SetEnabled(isEnable);
    if (m_gunBorder) m_gunBorder->SetEnabled(isEnable);
    SetEnableSpeedUp(false);
    if (!isEnable) return;
    m_tween.Kill(true);
    m_tween = PunchScale(GetTransform(), m_tweenScale, 0.3f, 1, 0.05f);
}

void Gun::EffectGameOver() {
    if (!m_deadEffect) return;
    GameObject& effect = Instantiate(m_deadEffect);
    effect.GetTransform().SetPosition(GetTransform().Position());
    // The effect may be destroyed before the two seconds are over, so the delayed call looks it up
    // again.
    Ref<GameObject> ref(effect);
    Tween::DelayedCall(kDeadEffectLife, [ref] {
        if (GameObject* e = ref.Get()) Destroy(*e);
    });
}

void Gun::SetSprite(const ShopGunItem* gun) {
    if (!gun) return;
    if (m_gunCenter) m_gunCenter->SetSprite(gun->target_center);
    if (m_gunBorder) m_gunBorder->SetSprite(gun->player);
    if (m_gunMovement) {
        m_gunMovement->ResetTween();
        m_gunMovement->SetMovingType(gun->typeMoving);
    }
}

}  // namespace bf
