/*
 * Turns beat and reward events into gun effects: a fire animation, sparks, muzzle flash and a
 * thrown casing. OnStart subscribes to the events and fills the casing ring; the handlers then
 * either fire one shot at once or set m_isComboFire, which OnUpdate polls to fire repeatedly. Each
 * shot goes through FireProcess, which lights up only on a drawn number of 1, so callers run
 * DrawFlashNumber first.
 */
#include "match/AutomaticGunScriptKestrel.h"

#include "foundation/Profile.h"
#include "match/GunBeat.h"
#include "match/HandGunAnimator.h"
#include "match/MuzzleLight.h"
#include "match/PointReward.h"
#include "match/SpentCasing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderable.h"
#include "platform/tween/Tween.h"

namespace bf {

namespace {
// Casings are made once and reused in turn: a shot never creates an object in the middle of a match.
constexpr int kCasingRing = 12;
}  // namespace

void AutomaticGunScriptKestrel::OnCreate() {
    anim = GetGameObject().GetComponentInChildren<HandGunAnimator>(true);
    currentAmmo = ammo;
    if (muzzleflashLight) muzzleflashLight->SetLit(false);
}

void AutomaticGunScriptKestrel::OnStart() {
    m_subscriptions.push_back(GunBeat::onBeatEnter.Subscribe([this](GunBeat& beat) { NormalFire(beat); }));
    m_subscriptions.push_back(
        GunBeat::onSpecialBeatEnter.Subscribe([this](GunBeat& beat) { ComboFire(beat); }));
    m_subscriptions.push_back(GunBeat::onSpecialBeatExit.Subscribe([this] { ExitFire(); }));
    m_subscriptions.push_back(PointReward::onReceiveRewardPoint.Subscribe(
        [this](PointReward& point) { OnPointRewardEnter(point); }));
    if (Prefabs.casingPrefab) {
        for (int i = 0; i < kCasingRing; ++i) {
            GameObject& casing = Instantiate(Prefabs.casingPrefab);
            casing.SetActive(false);
            m_casings.emplace_back(casing);
        }
    }
}

// With randomMuzzleflash off the last number stays; it starts at 0, which shows neither sparks nor
// flash.
void AutomaticGunScriptKestrel::DrawFlashNumber() {
    if (randomMuzzleflash) randomMuzzleflashValue = Random::Range(minRandomValue, maxRandomValue);
}

void AutomaticGunScriptKestrel::NormalFire(GunBeat& beat) {
    // Both flags are set before the early return, so the end of a hold also brings back the flash
    // that a reward shot turned off.
    m_isComboFire = false;
    enableMuzzleflash = true;
    // The end of a hold ends continuous fire without a shot of its own.
    if (beat.IsSpecialBeat()) return;
    DrawFlashNumber();
    FireProcess();
}

void AutomaticGunScriptKestrel::ComboFire(GunBeat&) {
    m_isComboFire = true;
}

void AutomaticGunScriptKestrel::ExitFire() {
    m_isComboFire = false;
}

void AutomaticGunScriptKestrel::OnPointRewardEnter(PointReward&) {
    m_isComboFire = false;
    enableMuzzleflash = false;  // reward shots show sparks only
    DrawFlashNumber();
    FireProcess();
}

void AutomaticGunScriptKestrel::OnUpdate() {
    if (!m_isComboFire) return;
    DrawFlashNumber();
    const float now = static_cast<float>(Time::TimeSinceStart());
    // The wait restarts at the frame that fired, so it rounds up to whole frames: at 12 shots per
    // second the gap is 0.083 s, and frames of 0.02 s give a shot every 0.1 s. A fireRate of 0
    // never reaches the division.
    if (fireRate > 0 && now - lastFired > 1.0f / fireRate) {
        lastFired = now;
        FireProcess();
    }
}

void AutomaticGunScriptKestrel::FireProcess() {
    ++m_shots;
    if (anim) anim->Play(kFireState);
    if (randomMuzzleflashValue == 1) {
        if (enableSparks) {
            ++m_sparkShots;
            if (sparkParticles) sparkParticles->Emit(Random::Range(minSparkEmission, maxSparkEmission));
        }
        if (enableMuzzleflash && !Profile::ReducedFlashing()) {
            ++m_flashShots;
            if (muzzleParticles) muzzleParticles->Emit(1);
            if (muzzleflashLight) muzzleflashLight->LightFor(lightDuration);
        }
    }
    ThrowCasing();
}

void AutomaticGunScriptKestrel::ThrowCasing() {
    ++m_casingsThrown;
    if (m_casings.empty()) return;
    // Wraps before use: after slot 11 of 12 the index stands at 12, which becomes 0.
    m_nextCasing %= m_casings.size();
    GameObject* casing = m_casings[m_nextCasing++].Get();
    if (!casing) return;
    if (Spawnpoints.casingSpawnPoint) {
        casing->GetTransform().SetPosition(Spawnpoints.casingSpawnPoint->Position());
        casing->GetTransform().SetEulerAngles(Spawnpoints.casingSpawnPoint->EulerAngles());
    }
    // A casing still active when its turn comes round is thrown again directly, as SetActive(true)
    // would change nothing on it.
    if (casing->ActiveSelf()) {
        if (auto* flight = casing->GetComponent<SpentCasing>()) flight->Throw();
    } else {
        casing->SetActive(true);
    }
}

void AutomaticGunScriptKestrel::Reload() {
    if (anim) anim->Play(kReloadState);
    if (!bulletInMagRenderer) return;
    bulletInMagRenderer->SetEnabled(false);
    // The delayed call captures this Ref and not the hand, so a renderer destroyed during the
    // delay reads as null and is skipped.
    Ref<Renderable> bullet(bulletInMagRenderer);
    Tween::DelayedCall(showBulletInMagDelay, [bullet] {
        if (Renderable* r = bullet.Get()) r->SetEnabled(true);
    });
}

}  // namespace bf
