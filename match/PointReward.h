// PointReward: one of the reward points that fall after the last beat. It waits hidden where the map builder
// laid it out until the match controller's IsReceiveReward is set, then falls; caught by the gun it flies up
// and shrinks away, passed it is reported missed. Each catch is one point for the player.
#pragma once

#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class SpriteRenderer;
class Transform;

class PointReward : public Component {
  public:
    static inline Event<PointReward&> onReceiveRewardPoint;
    static inline Event<PointReward&> onMissRewardPoint;

    AudioSource m_source;  // the template loads its catch sound
    float m_speed = 10;
    float m_minY = 0;
    bool m_isMiss = true;
    bool m_isCollide = true;
    Transform* m_target = nullptr;         // the gun
    SpriteRenderer* m_renderer = nullptr;  // taken at start when the template gave none
    float m_targetPosY = 0;
    float m_deltaCollisionY = 0.2f;
    float m_deltaCollisionX = 1;

    void SetData(float minY, Transform* target);
    void FlyingBack(std::function<void()> onComplete);

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
};

}  // namespace bf
