// GunMovement: moves the player's gun along the gun line with the drag reports of the HUD's drag area (scaled
// by the sensitivity setting, clamped half a unit beyond the outer lanes), and animates its border and centre
// sprites in the chosen skin's movement style: turning with the position, spinning, or pulsing. It also plays
// the hit punch and the hold shake.
#pragma once

#include "foundation/TypeMoving.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace bf {

class DragMovement;
class SpriteRenderer;
class Transform;

class GunMovement : public Component {
  public:
    float m_defaultPosY = -1;  // the gun line, computed at start
    float m_posY = 0;
    float m_minX = 0;
    float m_maxX = 0;
    float m_maxY = 1;
    float m_rotateZ = 0;             // border angle of MovingRotate, degrees
    float m_numberOfRotation = 180;  // border angle at the right limit
    float m_posXDistanceToScreen = 0.5f;
    Vec3 m_localScale = Vec3::One();      // the gun's rest scale
    Vec3 m_tweenScale{0.5f, 0.5f, 0.5f};  // hit punch strength: half the rest scale
    Tween m_tweenCollision;
    Tween m_tweenPunchScale;
    Tween m_tweenRotation;
    Transform* m_border = nullptr;       // scene
    DragMovement* m_dragArea = nullptr;  // optional: the drag area the gun follows (scene)
    Transform* m_center = nullptr;       // scene
    SpriteRenderer* m_borderSpriteRenderer = nullptr;
    SpriteRenderer* m_centerSpriteRenderer = nullptr;
    bool m_isMovingRotate = false;
    bool m_isAutoRotate = false;
    bool m_isPunchScale = false;
    float m_dragValue = 0;  // the last drag report

    void OnGunDragMovement(float value) { m_dragValue = value; }
    void CalcDefaultPosY();
    void ClampPos();
    void ResetAll();
    // The gun at the given x on the gun line.
    void SetPositionX(Vec3 position);
    void EnableSpriteRenderer(bool enable);
    void GunPunchScale();
    void GunShake(bool isEnter);
    void SetMovingType(TypeMoving type);
    void ResetTween();

    // Subscribes to another drag area (the HUD's is found at start).
    void ListenTo(DragMovement* dragArea);

  protected:
    void OnStart() override;
    // The move runs after every OnUpdate, so the drag area's report of this frame is applied in this frame
    // whichever of the two was created first.
    void OnLateUpdate() override;

  private:
    // Back to rest before a punch or a shake, with the running one stopped.
    void ResetCollisionTween();

    Subscription m_dragSubscription;
};

}  // namespace bf
