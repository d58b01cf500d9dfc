/*
 * Creates falling beats from a template in an endless routine and reacts when one of them is hit.
 * Setup supplies the gun and the heights, from which each beat gets its speed. The current hue is
 * kept here, so that new beats match those already recoloured. Hits arrive through the static
 * event of DemoBeat, raised while the beat still exists.
 */
#include "app/demo/BeatSpawner.h"

#include <cmath>

#include "app/demo/DemoArt.h"
#include "app/demo/DemoBeat.h"
#include "app/demo/DestroyAfter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace bf {

void BeatSpawner::Setup(Transform* gun, float topY, float gunLineY, float bottomY) {
    m_gun = gun;
    m_topY = topY;
    m_gunLineY = gunLineY;
    m_bottomY = bottomY;
}

void BeatSpawner::BuildBeat(GameObject& object) {
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.SetSprite(DemoArt::Beat());
    renderer.SetSortingOrder(10);
    object.GetTransform().SetLocalScale({1.3f, 1.3f, 1});
    object.AddComponent<DemoBeat>();
}

void BeatSpawner::OnStart() {
    m_onHit = DemoBeat::onBeatHit.Subscribe([this](DemoBeat& beat) { OnHit(beat); });
    StartRoutine(SpawnLoop());
}

Routine BeatSpawner::SpawnLoop() {
    while (true) {
        // The first beat falls at once; the wait comes after it.
        Spawn();
        co_await Seconds{kInterval};
    }
}

void BeatSpawner::Spawn() {
    GameObject& beat = Instantiate(m_beatTemplate);
    // Range has to leave out its upper bound, since index 4 would lie past the end of the four
    // lanes.
    const float x = kLanes[static_cast<std::size_t>(Random::Range(0, static_cast<int>(kLanes.size())))];
    beat.GetTransform().SetPosition({x, m_topY, 0});
    beat.GetComponent<SpriteRenderer>()->SetHueShift(m_hue);
    // Speed is distance over time: with the default heights, 10 down to -2 is 12 units, and over
    // 1.6 seconds that is 7.5 units a second.
    beat.GetComponent<DemoBeat>()->Setup((m_topY - m_gunLineY) / kFallSeconds, m_gunLineY, m_bottomY, m_gun);
}

void BeatSpawner::ShiftHue(float degrees) {
    // Wrapping keeps the hue bounded: after six turns of 60 degrees it is back at 0.
    m_hue = std::fmod(m_hue + degrees, 360.0f);
    for (DemoBeat* beat : Engine::Current().ActiveScene().FindObjectsOfType<DemoBeat>()) {
        if (auto* r = beat->GetComponent<SpriteRenderer>()) r->SetHueShift(m_hue);
    }
}

void BeatSpawner::OnHit(DemoBeat& beat) {
    const Vec3 at = beat.GetTransform().Position();
    GameObject& fx = Engine::Current().ActiveScene().CreateObject("HitSparks");
    // Uses the line's height and not the beat's, which may have passed the line by part of a
    // frame.
    fx.GetTransform().SetPosition({at.x, m_gunLineY, 0});
    auto& sparks = fx.AddComponent<ParticleEmitter>();
    sparks.SetSortingOrder(30);
    auto& s = sparks.GetSettings();
    s.burst = 36;
    s.speedMin = 2;
    s.speedMax = 7;
    s.drag = 2.5f;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.7f;
    s.sizeStart = 0.32f;
    s.sizeEnd = 0;
    s.colorStart = Color::Hex(0xffd8f6);
    s.colorEnd = Color::Hex(0x9b6bff, 0);
    s.playOnStart = true;
    // One second outlasts the longest spark, 0.7 seconds, so none is cut off.
    fx.AddComponent<DestroyAfter>(1.0f);

    if (!m_gun) return;
    Transform* gun = m_gun;
    // Settles a punch still running, so that the next one starts from the resting scale and quick
    // hits do not add up. It is found through the target set below.
    Tweens::Complete(gun);
    Tween::Punch([gun] { return gun->LocalScale(); }, [gun](Vec3 v) { gun->SetLocalScale(v); },
                 {0.18f, 0.18f, 0}, 0.3f, 6, 0.6f)
        .SetTarget(gun);
}

}  // namespace bf
