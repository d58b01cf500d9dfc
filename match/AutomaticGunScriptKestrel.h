// AutomaticGunScriptKestrel: the hand holding an automatic gun below the play field. Pure decoration that
// follows the beats: one shot per normal hit and per caught reward point, continuous fire at fireRate while a
// held beat is held, and a reload animation when the player starts a match.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace bf {

class GameObject;
class GunBeat;
class HandGunAnimator;
class MuzzleLight;
class ParticleEmitter;
class PointReward;
class Renderable;
class Transform;

class AutomaticGunScriptKestrel : public Component {
  public:
    static constexpr const char* kFireState = "Fire";
    static constexpr const char* kReloadState = "Reload Ammo Left";

    bool m_isComboFire = false;
    HandGunAnimator* anim = nullptr;  // taken when created
    float lastFired = 0;
    float fireRate = 12;  // scene
    int ammo = 30;        // scene
    int currentAmmo = 0;
    float showBulletInMagDelay = 0.6f;
    Renderable* bulletInMagRenderer = nullptr;  // scene, may be missing
    bool randomMuzzleflash = true;              // scene
    int minRandomValue = 1;
    int maxRandomValue = 5;
    int randomMuzzleflashValue = 0;
    bool enableMuzzleflash = true;
    ParticleEmitter* muzzleParticles = nullptr;  // scene
    bool enableSparks = true;
    ParticleEmitter* sparkParticles = nullptr;  // scene
    int minSparkEmission = 1;
    int maxSparkEmission = 7;
    MuzzleLight* muzzleflashLight = nullptr;  // scene
    float lightDuration = 0.02f;
    struct {
        Template casingPrefab;  // scene: removes itself
    } Prefabs;
    struct {
        Transform* casingSpawnPoint = nullptr;  // scene
    } Spawnpoints;

    void Reload();
    void NormalFire(GunBeat& beat);
    void ComboFire(GunBeat& beat);
    void ExitFire();
    void OnPointRewardEnter(PointReward& point);
    void FireProcess();

    // What the hand did, for tests.
    int Shots() const { return m_shots; }
    int FlashShots() const { return m_flashShots; }
    int SparkShots() const { return m_sparkShots; }
    int CasingsThrown() const { return m_casingsThrown; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void DrawFlashNumber();
    void ThrowCasing();

    int m_shots = 0;
    int m_flashShots = 0;
    int m_sparkShots = 0;
    int m_casingsThrown = 0;
    std::vector<Ref<GameObject>> m_casings;
    std::size_t m_nextCasing = 0;
    std::vector<Subscription> m_subscriptions;  // never removed: they last as long as the hand
};

}  // namespace bf
