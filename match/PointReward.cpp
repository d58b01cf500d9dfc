/*
 * Drops a reward point towards the gun and reports it as caught or missed through static events
 * shared by the points. SetData arms a point for each use, including reuse from the pool. Each
 * frame then moves it, tests for a catch and tests for a miss. A caught point returns to the pool
 * when its flight ends, a missed one without delay.
 */
#include "match/PointReward.h"

#include <cmath>
#include <utility>

#include "foundation/ObjectPooler.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"

namespace bf {

namespace {
constexpr Vec3 kScale{0.5f, 0.5f, 0.5f};
constexpr Vec3 kFlyScale{0.2f, 0.2f, 0.2f};
constexpr float kFlyTime = 0.5f;
constexpr float kFlyJitter = 0.2f;
constexpr float kMissBelow = 0.5f;

void ReturnToPool(GameObject& object) {
    if (ObjectPooler* pool = ObjectPooler::GetInstance()) pool->DespawnObjectPool(&object, 0);
}
}  // namespace

void PointReward::OnStart() {
    if (!m_renderer) m_renderer = GetGameObject().GetComponentInChildren<SpriteRenderer>(true);
}

void PointReward::SetData(float minY, Transform* target) {
    GetTransform().SetLocalScale(kScale);
    m_deltaCollisionY = 0.2f;
    m_deltaCollisionX = 1;
    // Two latches, each cleared when its event is sent, so neither event repeats within one use.
    m_isMiss = m_isCollide = true;
    m_minY = minY;
    m_target = target;
    m_targetPosY = target ? target->Position().y : 0;
}

void PointReward::OnUpdate() {
    Game* game = Game::GetInstance();
    if (!game || !game->IsReceiveReward()) {
        // Only the sprite is switched off; the object stays active so that this update can notice
        // the reward phase starting.
        if (m_renderer) m_renderer->SetEnabled(false);
        return;
    }
    if (m_renderer) m_renderer->SetEnabled(true);
    Transform& transform = GetTransform();
    Vec3 p = transform.Position();
    p.y -= m_speed * Time::DeltaTime();
    transform.SetPosition(p);

    if (m_target && std::abs(p.y - m_targetPosY) <= m_deltaCollisionY) {
        // Inside the height band the full distance in x and y counts, so a point 0.2 above the
        // target is caught up to about 0.98 to the side.
        const float d = Distance(p.xy(), m_target->Position().xy());
        if (d <= m_deltaCollisionX && m_isCollide) {
            m_source.SetLoop(false);
            m_source.Play();
            m_isCollide = false;
            onReceiveRewardPoint.Invoke(*this);
            // The flight outlasts this call, so the callback holds a Ref and does nothing if the
            // object has gone by then.
            Ref<GameObject> self(GetGameObject());
            FlyingBack([self] {
                if (GameObject* object = self.Get()) ReturnToPool(*object);
            });
        }
    }
    // With the target at -3 a miss is reported from -3.5 down, below the catch band, which ends at
    // -3.2.
    if (transform.Position().y <= m_targetPosY - kMissBelow && m_isMiss) {
        m_isMiss = false;
        onMissRewardPoint.Invoke(*this);
        ReturnToPool(GetGameObject());
    }
}

void PointReward::FlyingBack(std::function<void()> onComplete) {
    Transform& transform = GetTransform();
    const Vec3 p = transform.Position();
    const float x = Random::Range(p.x - kFlyJitter, p.x + kFlyJitter);
    Tween move = MoveTo(transform, {x, p.y + 1, 0}, kFlyTime).SetEase(Ease::OutSine);
    if (onComplete) move.OnComplete(std::move(onComplete));
    // Join runs the move alongside the shrink. Both take half a second, so the move's completion
    // marks the end of the whole flight.
    Sequence::Create().Append(ScaleTo(transform, kFlyScale, kFlyTime)).Join(move);
}

void PointReward::OnDisable() {
    m_source.Stop();
}

}  // namespace bf
