// PointPreReward: the marker that opens the reward phase. Laid out above the view at every map build, it
// falls while the match controller's IsReceivePreReward is set; on the gun line (whatever the gun's x) it
// switches the controller to IsReceiveReward, so the reward points start to fall.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace bf {

class GameObject;
class SpriteRenderer;
class Transform;

class PointPreReward : public Component {
  public:
    GameObject* m_anim = nullptr;          // template
    SpriteRenderer* m_renderer = nullptr;  // template
    AudioSource m_source;                  // the template loads its clip
    float m_speed = 8;
    bool m_isCollide = true;
    Transform* m_target = nullptr;  // the gun
    float m_targetPosY = 0;
    float m_deltaCollisionY = 0.2f;

    void SetData(float minY, Transform* target);
    // Sprite and animation shown.
    bool Enable() const;
    void SetEnable(bool enable);

  protected:
    void OnUpdate() override;
    void OnDisable() override;
};

}  // namespace bf
