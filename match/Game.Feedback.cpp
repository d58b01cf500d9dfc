// Game, feedback: the effects taken from the pool on hits, holds, misses and caught reward points, the four
// vibrations, and the colour points at which the background and every beat change hue.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "catalogue/RemoteConfig.h"
#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/ShopTileItem.h"
#include "match/Game.h"
#include "match/GunBG.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Vibration.h"
#include "platform/tween/Tween.h"

namespace bf {

namespace {
// Seconds before an effect goes back to the pool; the hold effect gets its own time instead.
constexpr float kEffectSeconds = 1.5f;

// Takes an effect from the pool and moves it in x and y only, keeping its own depth. It returns
// nullptr when there is no pooler or the pool gives nothing, so callers test the result before
// they play or despawn it.
GameObject* SpawnAt(std::string_view name, Vec2 position) {
    if (!ObjectPooler::Active()) return nullptr;
    GameObject* effect = ObjectPooler::I().SpawnObjectPool(name);
    if (!effect) return nullptr;
    const Vec3 p = effect->GetTransform().Position();
    effect->GetTransform().SetPosition({position.x, position.y, p.z});
    return effect;
}

// The effect's own particles and those of all its children.
void PlayParticles(GameObject& effect) {
    // Kept between calls: effects play on nearly every hit, and a fresh list would allocate each time.
    static std::vector<ParticleEmitter*> emitters;
    effect.GetComponentsInChildren(emitters);
    for (ParticleEmitter* emitter : emitters) emitter->Play();
}

// Both lambdas hold a bare pointer to the sprite, so the tween is linked to it and must not
// outlive it.
Tween FadeSprite(SpriteRenderer& sprite, float alpha, float duration) {
    SpriteRenderer* s = &sprite;
    return Tween::Float([s] { return s->Opacity(); }, [s](float a) { s->SetOpacity(a); }, alpha, duration)
        .SetLink(sprite);
}

// The setting is switch and strength in one: 0 means off, and VibrateNormal passes any higher
// value on as the length.
bool VibrationOn() {
    return Profile::Vibration() > 0;
}
}  // namespace

// ---- effects

void Game::EnableEffectSpecial(Vec2 position, float time) {
    GameObject* effect = SpawnAt(Profile::m_poolHitCombo, {position.x, position.y - 0.1f});
    if (!effect) return;
    PlayParticles(*effect);
    // The time comes from the caller, which passes the beat's TimeScale.
    ObjectPooler::I().DespawnObjectPool(effect, time);
}

void Game::EnableEffectBeatCollision(Vec2 position) {
    // The pool is looked up by the name of the tile's effect, so a tile without one shows nothing
    // on a hit.
    if (!tile || !tile->effect) return;
    GameObject* effect = SpawnAt(tile->effect.name, position);
    if (!effect) return;
    PlayParticles(*effect);
    ObjectPooler::I().DespawnObjectPool(effect, kEffectSeconds);
}

void Game::EnableEffectBrokenGlass(Vec2 position) {
    GameObject* effect = SpawnAt(Profile::m_poolBrokenGlass, position);
    if (!effect) return;
    if (auto* sprite = effect->GetComponentInChildren<SpriteRenderer>()) {
        FadeSprite(*sprite, 1, 0.1f);
        // Both fades start from this call: the glass is fully shown at 0.1 s, starts to fade at
        // 0.5 s and is gone at 1.0 s, before the pool takes it back at 1.5 s.
        FadeSprite(*sprite, 0, 0.5f).SetDelay(0.5f);
    }
    ObjectPooler::I().DespawnObjectPool(effect, kEffectSeconds);
}

void Game::EnableEffectGetCoin(Vec2 position) {
    GameObject* effect = SpawnAt(Profile::m_poolGetCoin, position);
    if (!effect) return;
    PlayParticles(*effect);
    ObjectPooler::I().DespawnObjectPool(effect, kEffectSeconds);
}

// ---- vibrations

void Game::VibrateNormal() {
    if (!VibrationOn()) return;
    // Each vibration first cancels the one before, so a hit or a miss also cuts off a running
    // loop.
    Vibration::Cancel();
    Vibration::Vibrate(static_cast<std::int64_t>(Profile::Vibration()));
}

void Game::VibrateLoop() {
    if (!VibrationOn()) return;
    Vibration::Cancel();
    const std::int64_t c = RemoteConfig::I().remoteData.comboVibration;
    // The last argument is where the pattern repeats from: 0 runs it again from the start until
    // something cancels it, while the -1 in VibratePattern plays it once.
    Vibration::Vibrate({0, c, c, c, c}, 0);
}

void Game::VibratePattern() {
    if (!VibrationOn()) return;
    Vibration::Cancel();
    Vibration::Vibrate({0, 5, 5, 5, 5}, -1);
}

void Game::VibrateHardcore() {
    if (!VibrationOn()) return;
    Vibration::Cancel();
    Vibration::VibrateDefault();
}

void Game::CancelVibrate() {
    if (!VibrationOn()) return;
    Vibration::Cancel();
}

// ---- colour points

void Game::DetectChangeColor() {
    std::vector<int>& points = m_mapLoader->ListTimeChangeBgColor();
    if (points.empty()) return;
    auto it = std::find(points.begin(), points.end(), m_beatInMatch);
    if (it == points.end() || *it == 0) return;
    m_bg->ChangeBgColor();
    points.erase(it);
    m_beatColor = static_cast<float>(Random::Range(0, 360));
    // A tile with fixed colours keeps them: a shift would undo what makes them safe.
    const float hue = tile && tile->fixedColours ? 0 : m_beatColor;
    for (GunBeat* beat : m_mapLoader->ListGunBeat()) {
        if (beat) beat->ChangeBeatColor(hue);
    }
}

}  // namespace bf
