/*
 * Describes the match's spawned objects as templates: a name paired with a function that fits out
 * an empty game object, so nothing is created until that function runs. Several names are pool
 * names taken from Profile, the others are literals. Each builder adds renderers or particle
 * emitters, then, where the object has behaviour, a component whose pointers are wired to those
 * parts. Two helpers carry the shared work, one for child sprites and one for particle bursts, and
 * the sorting orders are set relative to each other so that the parts stack correctly.
 */
#include "scenes/GameTemplates.h"

#include "foundation/Profile.h"
#include "match/GunBeat.h"
#include "match/PointPreReward.h"
#include "match/PointReward.h"
#include "match/SpentCasing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GameArt.h"
#include "scenes/GameSounds.h"

namespace bf {

namespace {
// Hangs the sprite on a child object, so it can be moved, scaled or switched off apart from its
// parent. The returned renderer is also the caller's way to the child's transform and game object.
SpriteRenderer& AddSprite(GameObject& parent, const char* name, const Sprite& sprite, int order,
                          Vec3 localPosition = {}, Vec3 scale = Vec3::One()) {
    GameObject& child = parent.GetScene().CreateObject(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalScale(scale);
    auto& r = child.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite);
    r.SetSortingOrder(order);
    return r;
}

ParticleEmitter& AddBurst(GameObject& object, int burst, Color start, Color end, float speedMin,
                          float speedMax, float sizeStart, float lifetime, const Sprite& sprite) {
    auto& e = object.AddComponent<ParticleEmitter>();
    e.SetSortingOrder(GameTemplates::kEffectOrder);
    e.SetSprite(sprite);
    auto& s = e.GetSettings();
    s.burst = burst;
    s.rate = 0;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.sizeStart = sizeStart;
    s.sizeEnd = 0;
    s.lifetimeMin = lifetime * 0.6f;
    s.lifetimeMax = lifetime;
    s.drag = 2.5f;
    s.colorStart = start;
    s.colorEnd = end;
    // The largest burst below is 60, so it fits; a bigger one needs a higher cap.
    s.maxParticles = 64;
    return e;
}
}  // namespace

Template GameTemplates::GunBeat() {
    return {
        std::string(Profile::m_poolGunBeat), [](GameObject& go) {
            auto& renderer = go.AddComponent<SpriteRenderer>();
            renderer.SetSprite(GameArt::Tile());
            renderer.SetSortingOrder(kBeatOrder);
            // The trail is drawn one step under the tile and the marker one step over it.
            auto& trail = AddSprite(go, "Trail", GameArt::Trail(), kBeatOrder - 1);
            auto& marker = AddSprite(go, "Marker", GameArt::Marker(), kBeatOrder + 1, {}, {1.25f, 1.25f, 1});
            // The bf:: prefix is needed: inside this class the plain name means the template
            // function, not the component. The same holds for the two reward components below.
            auto& beat = go.AddComponent<bf::GunBeat>();
            beat.m_renderer = &renderer;
            // Both fields point at the one tile renderer, so a change made through either shows on
            // the same sprite.
            beat.m_colorChange = &renderer;
            beat.m_specialBeatSprite = GameArt::TileHeld();
            beat.m_triangleBeatSprite = GameArt::TileTriangle();
            beat.m_specialAnimation = &trail.GetTransform();
            beat.m_beatChangeBg = &marker.GetGameObject();
        }};
}

Template GameTemplates::PointPreReward() {
    return {std::string(Profile::m_poolPointPreReward), [](GameObject& go) {
                auto& renderer = go.AddComponent<SpriteRenderer>();
                renderer.SetSprite(GameArt::PreReward());
                renderer.SetSortingOrder(kRewardOrder);
                // The glow sits on its own child, so the component can be given it as a separate
                // object from the marker's sprite.
                GameObject& anim = go.GetScene().CreateObject("Glow", &go.GetTransform());
                auto& glow = anim.AddComponent<ParticleEmitter>();
                glow.SetSortingOrder(kRewardOrder - 1);
                glow.SetSprite(GameArt::Spark());
                auto& s = glow.GetSettings();
                // Unlike the bursts, this emitter gives a steady stream: no initial burst, 30
                // particles a second, looping from the start.
                s.burst = 0;
                s.rate = 30;
                s.loop = true;
                s.playOnStart = true;
                s.speedMin = 0.2f;
                s.speedMax = 0.8f;
                s.sizeStart = 0.25f;
                s.colorStart = Color::Hex(0x5dffb0, 0.8f);
                s.maxParticles = 64;
                auto& marker = go.AddComponent<bf::PointPreReward>();
                marker.m_renderer = &renderer;
                marker.m_anim = &anim;
                marker.m_source.SetClip(GameSounds::PreReward());
            }};
}

Template GameTemplates::PointReward() {
    return {std::string(Profile::m_poolPointReward), [](GameObject& go) {
                auto& renderer = go.AddComponent<SpriteRenderer>();
                renderer.SetSprite(GameArt::Coin());
                renderer.SetSortingOrder(kRewardOrder);
                auto& point = go.AddComponent<bf::PointReward>();
                point.m_renderer = &renderer;
                // The clip is shared by every coin and is synthesised the first time anything asks
                // for it.
                point.m_source.SetClip(GameSounds::Coin());
            }};
}

Template GameTemplates::TileEffect() {
    return {"TileHit", [](GameObject& go) {
                AddBurst(go, 18, Color::Hex(0xff6fc8), Color::Hex(0x6a2cff, 0), 2, 5, 0.22f, 0.45f,
                         GameArt::Spark());
                // A second emitter on a child gives the hit a soft core with its own settings. Its
                // particles are large but slow and brief, moving at most 0.6 x 0.3 = 0.18 units,
                // while the sparks above can fly over ten times as far.
                GameObject& ring = go.GetScene().CreateObject("Ring", &go.GetTransform());
                AddBurst(ring, 6, Color::Hex(0xffffff, 0.9f), Color::Hex(0xff3fa8, 0), 0.2f, 0.6f, 0.7f, 0.3f,
                         GameArt::Spark());
            }};
}

Template GameTemplates::HitCombo() {
    return {std::string(Profile::m_poolHitCombo), [](GameObject& go) {
                auto& e = AddBurst(go, 4, Color::Hex(0xffd070), Color::Hex(0xff6a2f, 0), 1.5f, 3.5f, 0.18f,
                                   0.4f, GameArt::Spark());
                auto& s = e.GetSettings();
                // Replaces the helper's zero rate, so sparks keep coming after the first four. At
                // 40 a second and at most 0.4 s of life, about 16 of them are alive at once, well
                // under the cap.
                s.rate = 40;
                s.duration = 1;
                s.direction = 90;
                s.spread = 70;
            }};
}

Template GameTemplates::BrokenGlass() {
    return {std::string(Profile::m_poolBrokenGlass), [](GameObject& go) {
                auto& glass = go.AddComponent<SpriteRenderer>();
                glass.SetSprite(GameArt::BrokenGlass());
                // One step above the shards, which the helper places at kEffectOrder.
                glass.SetSortingOrder(kEffectOrder + 1);
                // The glass starts invisible and stays so until its opacity is raised from
                // elsewhere.
                glass.SetOpacity(0);
                auto& shards = AddBurst(go, 12, Color::Hex(0xdff6ff), Color::Hex(0x80c0ff, 0), 2, 4.5f, 0.25f,
                                        0.6f, GameArt::Shard());
                shards.GetSettings().gravity = {0, -9};
                // The range is symmetric about zero, so shards turn either way.
                shards.GetSettings().spinMin = -400;
                shards.GetSettings().spinMax = 400;
            }};
}

Template GameTemplates::GetCoin() {
    return {std::string(Profile::m_poolGetCoin), [](GameObject& go) {
                auto& e = AddBurst(go, 10, Color::Hex(0xffe680), Color::Hex(0xffa020, 0), 1.5f, 3, 0.18f,
                                   0.4f, GameArt::Spark());
                e.GetSettings().direction = 90;
                e.GetSettings().spread = 120;
            }};
}

Template GameTemplates::ColorChanged() {
    return {"ColorChanged", [](GameObject& go) {
                auto& e = AddBurst(go, 40, Color::Hex(0x7dfcff), Color::Hex(0x6a2cff, 0), 3, 7, 0.3f, 0.7f,
                                   GameArt::Spark());
                // No component here triggers the emitter, so it has to start by itself when the
                // object appears.
                e.GetSettings().playOnStart = true;
            }};
}

Template GameTemplates::DeadEffect() {
    return {"DeadEffect", [](GameObject& go) {
                auto& e = AddBurst(go, 60, Color::Hex(0xff3050), Color::Hex(0x400010, 0), 2, 8, 0.3f, 1.2f,
                                   GameArt::Spark());
                // Starts by itself like the colour change, with lives of 0.72 s to 1.2 s, the
                // longest of the bursts here.
                e.GetSettings().playOnStart = true;
                e.GetSettings().gravity = {0, -3};
            }};
}

Template GameTemplates::Casing() {
    return {"Casing", [](GameObject& go) {
                auto& r = go.AddComponent<SpriteRenderer>();
                r.SetSprite(GameArt::Casing());
                // Drawn one step above kHandOrder, so a casing is not hidden behind sprites of
                // that order.
                r.SetSortingOrder(kHandOrder + 1);
                go.GetTransform().SetLocalScale({0.8f, 0.8f, 1});
                go.AddComponent<SpentCasing>();
            }};
}

}  // namespace bf
