// GunBeat: one beat target of the play field. The map builder takes it from the pool at the beat's spawn
// time; from then on it falls at the mode's speed and decides by itself whether the gun caught it (a band
// around the gun line), whether it passed the gun, and when its gun sound fires on the song clock. A held
// beat (a long note followed by another beat) stops on the gun line when caught and shrinks its trail until
// the next beat's time. The beat reports through the four static events and keeps no score.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "chart/BeatTime.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace bf {

class GameObject;
class SoundMusic;
class SpriteRenderer;
class Transform;

class GunBeat : public Component {
  public:
    // A normal beat was caught, or a held beat's hold is complete.
    static inline Event<GunBeat&> onBeatEnter;
    // A beat fell m_distanceMiss below the gun line without having been caught.
    static inline Event<GunBeat&> onBeatMiss;
    // A held beat was caught and its hold starts.
    static inline Event<GunBeat&> onSpecialBeatEnter;
    // The gun left a held beat during its hold (once per beat).
    static inline Event<> onSpecialBeatExit;

    // ---- state; the sprites, the trail and the marker come from the beat's template
    SpriteRenderer* m_colorChange = nullptr;  // template: the renderer whose hue shift is the beat colour
    Ref<SoundMusic> m_songSource;             // the song clock, taken at first start
    AudioSource m_source;                     // the beat's own player for its gun sound
    ClipPtr m_clip;
    bool m_isFireSound = true;
    bool m_isCollide = true;
    bool m_isSpecialBeatEnterCollide = true;
    bool m_isSpecialBeatExitCollide = true;
    bool m_isMiss = true;
    bool m_isMoving = true;
    bool m_isScalingY = false;
    bool m_isChangeBgBeat = false;
    bool m_isSpecialBeat = false;
    bf::BeatTime m_beatTime;
    SpriteRenderer* m_renderer = nullptr;     // template
    Sprite m_specialBeatSprite;               // template
    Sprite m_triangleBeatSprite;              // template
    Transform* m_specialAnimation = nullptr;  // template: the held beat's trail
    std::optional<bf::BeatTime> m_nextBeat;
    GameObject* m_beatChangeBg = nullptr;  // template: the colour-change marker
    Transform* m_target = nullptr;         // the gun
    float m_lengh = 0;
    float m_timeCollision = 0;
    float m_speed = 0;
    float m_targetPosY = 0;
    float m_deltaCollisionY = 0.2f;
    float m_deltaCollisionX = 0.5f;
    float m_distanceMiss = 1.5f;
    float m_scaleY = 0;
    float m_timeScaleY = 0;
    Vec3 m_animationScale{1.32f, 1, 1};

    // ---- properties
    const bf::BeatTime& BeatTime() const { return m_beatTime; }
    // Stores the entry and takes its sound, hit time and length.
    void SetBeatTime(const bf::BeatTime& beatTime);
    const std::optional<bf::BeatTime>& NextBeat() const { return m_nextBeat; }
    void SetNextBeat(std::optional<bf::BeatTime> next) { m_nextBeat = std::move(next); }
    bool EnableBeatChangeBackground() const;
    void SetEnableBeatChangeBackground(bool enable);
    bool IsSpecialBeat() const { return m_isSpecialBeat; }
    float TimeScale() const { return m_timeScaleY; }
    // Whether the beat sprite is drawn.
    bool Enable() const;
    void SetEnable(bool enable);
    // The beat's index in the map builder's ListBeatTime (-1 when it was not spawned by the builder).
    int IndexInMap() const { return m_indexInMap; }
    void SetIndexInMap(int index) { m_indexInMap = index; }

    // ---- operations
    // Called by the builder right after the beat time, the next beat and the marker are set.
    // held/ringed: a tile's own pictures for those kinds; empty keeps the shared held picture and the
    // random triangle variant.
    void SetStartData(float speed, Transform* target, const Sprite& sprite, const Sprite& held = {},
                      const Sprite& ringed = {});
    void ChangeBeatColor(float colorRange);
    void OnRemoveNormalMissedBeat();
    void OnRemoveMissedBeat();
    void OnMakeBlingGameOverBeat();

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    void RandomBeatSprite(bool apply = true);
    // The trail's vertical scale for the current m_scaleY.
    float TrailScaleFor() const;
    float TrailScaleY() const;
    void ApplyTrailScale();
    void ShowTrail(bool show);
    void ShowMarker(bool show);
    void ReturnToPool(float delay);

    // The fall is a function of the match's song time: y = m_fallFromY − speed × (clock − m_fallFromTime), so
    // a late frame puts the beat where it belongs instead of carrying the lateness on.
    float FallY(double clock) const;

    int m_indexInMap = -1;
    float m_fallFromY = 0;
    double m_fallFromTime = 0;
    double m_lastClock = 0;  // the song time of the previous frame's update
    double m_holdFrom = 0;   // the song time the hold's countdown runs from
    float m_holdGap = 0;     // the hold's full length, from the beat to the next one
    // Counts spawns, so a delayed removal issued for one spawn leaves a later spawn of this copy alone.
    std::uint64_t m_spawnSerial = 0;
    Subscription m_removeMissedSubscription;
};

}  // namespace bf
