// Gun: the player's gun, the target every beat aims at. It shows and hides the gun with an appearance punch,
// plays the reload sound 0.6 s ahead of the first beat and of every beat after a pause, carries the speed-up
// effect (after a revive and in the reward phase) and makes the game-over effect. Its movement is
// GunMovement.
#pragma once

#include <vector>

#include "chart/BeatTime.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/tween/Tween.h"

namespace bf {

class GameObject;
class GunMovement;
class SoundMusic;
class SpriteRenderer;
struct ShopGunItem;

class Gun : public Component {
  public:
    AudioSource source;                        // plays the reload sound
    ClipPtr clip;                              // scene: the reload sound
    std::vector<float> m_listTimeReload;       // hit times ahead of which the reload sound plays, ascending
    SpriteRenderer* m_gunCenter = nullptr;     // scene
    SpriteRenderer* m_gunBorder = nullptr;     // scene
    GameObject* m_speedUp = nullptr;           // scene
    bf::GunMovement* m_gunMovement = nullptr;  // scene
    Vec3 m_tweenScale{0.5f, 0.5f, 0.5f};       // appearance punch: half the gun's scale
    Tween m_tween;
    Template m_deadEffect;  // scene
    float m_timeAdd = 0.6f;

    bf::GunMovement* GunMovement() const { return m_gunMovement; }
    // Whether the speed-up effect is shown.
    bool EnableSpeedUp() const;
    void SetEnableSpeedUp(bool enable);

    // Every running frame: at most one due reload sound.
    void Reload(const SoundMusic& music);
    void ResetListTimeReload() { m_listTimeReload.clear(); }
    void ResetAll();
    void DetectGunReload(const std::vector<BeatTime>& listBeat, float timeBetween);
    void EnableGun(bool isEnable);
    void EffectGameOver();
    void SetSprite(const ShopGunItem* gun);

  protected:
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace bf
