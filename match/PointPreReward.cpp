/*
 * Lowers a marker to its target's height and there moves the match from the pre-reward state to
 * the reward state. SetData prepares the marker and has to run before it falls, as without a
 * target it never triggers. The update does nothing outside the pre-reward state.
 */
#include "match/PointPreReward.h"

#include <cmath>

#include "foundation/ObjectPooler.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBG.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace bf {

namespace {
constexpr Vec3 kScale{0.8f, 0.8f, 0.8f};
constexpr float kReturnDelay = 1.0f;
}  // namespace

void PointPreReward::SetData(float, Transform* target) {
    SetEnable(true);
    GetTransform().SetLocalScale(kScale);
    m_isCollide = true;
    m_deltaCollisionY = 0.2f;
    m_target = target;
    // Read once, so later vertical movement of the target is not followed.
    m_targetPosY = target ? target->Position().y : 0;
}

bool PointPreReward::Enable() const {
    return m_renderer && m_renderer->Enabled();
}

void PointPreReward::SetEnable(bool enable) {
    if (m_renderer) m_renderer->SetEnabled(enable);
    if (m_anim) m_anim->SetActive(enable);
}

void PointPreReward::OnUpdate() {
    Game* game = Game::GetInstance();
    if (!game || !game->IsReceivePreReward()) return;
    Transform& transform = GetTransform();
    Vec3 p = transform.Position();
    p.y -= m_speed * Time::DeltaTime();
    transform.SetPosition(p);
    // Only the height counts: the marker opens the reward phase wherever the gun is.
    if (!m_target || std::abs(p.y - m_targetPosY) > m_deltaCollisionY) return;
    m_source.SetLoop(false);
    m_source.Play();
    game->SetIsReceiveReward(true);
    // Clearing this state also stops the update above, so the switch is not repeated while the
    // object waits for the pool.
    game->SetIsReceivePreReward(false);
    if (bf::GunBG* bg = game->GunBG()) bg->ChangeBgColor();
    if (bf::Gun* gun = game->Gun()) gun->SetEnableSpeedUp(true);
    // Hidden at once but returned to the pool a second later: disabling the object stops its
    // sound, and the delay gives that time to play.
    SetEnable(false);
    if (ObjectPooler* pool = ObjectPooler::GetInstance())
        pool->DespawnObjectPool(&GetGameObject(), kReturnDelay);
}

void PointPreReward::OnDisable() {
    m_source.Stop();
}

}  // namespace bf
