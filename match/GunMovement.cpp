/*
 * Turns stored drag reports into sideways gun movement and keeps the gun's tweens apart. A report
 * only sets m_dragValue; the late update adds it to x, clamps the result, and derives the border
 * angle from the clamped position. OnStart must run before the resets and punches, since it
 * records the gun line, the limits and the rest scale they use. Hit feedback runs on one tween
 * handle and the skin's spin and pulse on two others, so a punch can restart without stopping the
 * style animation.
 */
#include "match/GunMovement.h"

#include <algorithm>
#include <string>

#include "foundation/Profile.h"
#include "foundation/ShopGunItem.h"
#include "match/DragMovement.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TransformTweens.h"

namespace bf {

namespace {
constexpr float kPunchDuration = 0.3f;
constexpr int kPunchVibrato = 1;
constexpr float kPunchElasticity = 0.05f;
constexpr Vec3 kCenterPunch{1.5f, 1.5f, 1.5f};
constexpr float kShakeCycle = 0.05f;
constexpr int kShakeVibrato = 10;
constexpr Vec3 kQuarterTurn{0, 0, 90};
constexpr float kBorderSpinCycle = 0.3f;
constexpr float kCenterSpinCycle = 1.0f;
constexpr float kBorderPulse = 1.3f;
constexpr float kBorderPulseTime = 0.3f;

SpriteRenderer* RendererOf(Transform* t) {
    return t ? t->GetGameObject().GetComponent<SpriteRenderer>() : nullptr;
}
}  // namespace

void GunMovement::OnStart() {
    CalcDefaultPosY();
    m_posY = GetTransform().Position().y;
    m_localScale = GetTransform().LocalScale();
    // Both scales are taken once, before any punch has run, because every later reset returns the
    // gun to m_localScale.
    m_tweenScale = m_localScale * 0.5f;
    if (const Camera* camera = Camera::Main()) {
        const float right = camera->ScreenToWorld({static_cast<float>(Screen::Width()), 0, 0}).x;
        m_maxX = right - m_posXDistanceToScreen;
        m_minX = -m_maxX;
    }
    m_borderSpriteRenderer = RendererOf(m_border);
    m_centerSpriteRenderer = RendererOf(m_center);

    ListenTo(m_dragArea);
    EnableSpriteRenderer(false);
}

void GunMovement::ListenTo(DragMovement* dragArea) {
    // Dropping the old subscription first means at most one drag area drives the gun; passing null
    // leaves it listening to none.
    m_dragSubscription.Reset();
    if (dragArea)
        m_dragSubscription = dragArea->onDragChanged.Subscribe([this](float v) { OnGunDragMovement(v); });
}

void GunMovement::CalcDefaultPosY() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    // The integer division comes first, so the row is rounded down to a multiple of two: a height
    // of 1924 gives 384 * 2 = 768.
    const int line = Screen::Height() / 5 * 2;
    m_defaultPosY = camera->ScreenToWorld({0, static_cast<float>(line), 0}).y;
}

void GunMovement::OnLateUpdate() {
    Transform& transform = GetTransform();
    // The report is not cleared after use, so it is added again each frame until another one
    // replaces it; a report of 0 stops the gun.
    if (m_dragValue != 0) {
        Vec3 p = transform.Position();
        p.x += m_dragValue * Profile::Sensitive();
        transform.SetPosition(p);
    }
    ClampPos();
    // m_maxX stays 0 when no camera was found at start, so the check guards the division. With a
    // limit of 2 and 180 degrees, x = 1 gives 90 and the border is set to -90.
    if (m_isMovingRotate && m_maxX != 0) {
        m_rotateZ = transform.Position().x * m_numberOfRotation / m_maxX;
        if (m_border) m_border->SetLocalEulerAngles({0, 0, -m_rotateZ});
    }
}

void GunMovement::ClampPos() {
    Transform& transform = GetTransform();
    Vec3 p = transform.Position();
    // On a very narrow view the margin can make m_maxX negative and m_minX positive; ordering them
    // keeps std::clamp's low bound at or below its high one.
    const float x = std::clamp(p.x, std::min(m_minX, m_maxX), std::max(m_minX, m_maxX));
    if (x == p.x) return;
    p.x = x;
    transform.SetPosition(p);
}

void GunMovement::ResetAll() {
    m_rotateZ = 0;
    if (m_border) m_border->SetLocalEulerAngles({});
    GetTransform().SetPosition({0, m_defaultPosY, 0});
}

void GunMovement::SetPositionX(Vec3 position) {
    GetTransform().SetPosition({position.x, m_defaultPosY, 0});
}

void GunMovement::EnableSpriteRenderer(bool enable) {
    if (m_borderSpriteRenderer) m_borderSpriteRenderer->SetEnabled(enable);
    if (m_centerSpriteRenderer) m_centerSpriteRenderer->SetEnabled(enable);
}

void GunMovement::ResetCollisionTween() {
    // Kill with completion (a finite punch lands on its end, an endless shake just stops), then rest: the
    // next punch always starts from the rest scale.
    m_tweenCollision.Kill(true);
    // The last punch may have run on the centre or on the whole gun, so both scales are restored.
    if (m_center) m_center->SetLocalScale(Vec3::One());
    GetTransform().SetLocalScale(m_localScale);
}

void GunMovement::GunPunchScale() {
    // Runs before the setting is checked, so a shake already in progress still ends when shaking
    // is reduced.
    ResetCollisionTween();
    if (Profile::ReducedShake()) return;
    const Game* game = Game::GetInstance();
    const bool punchCenter = game && game->gun && game->gun->typeMoving == TypeMoving::PunchScale;
    if (punchCenter && m_center) {
        m_tweenCollision =
            PunchScale(*m_center, kCenterPunch, kPunchDuration, kPunchVibrato, kPunchElasticity);
    } else {
        m_tweenCollision =
            PunchScale(GetTransform(), m_tweenScale, kPunchDuration, kPunchVibrato, kPunchElasticity);
    }
}

void GunMovement::GunShake(bool isEnter) {
    // The shake loops without end, so this call is also how GunShake(false) stops it.
    ResetCollisionTween();
    if (!isEnter || Profile::ReducedShake()) return;
    m_tweenCollision = PunchScale(GetTransform(), m_tweenScale, kShakeCycle, kShakeVibrato, 0)
                           .SetLoops(-1, LoopType::Incremental)
                           .SetEase(Ease::Linear);
}

void GunMovement::SetMovingType(TypeMoving type) {
    Log::Info("SetMovingType = " + std::string(TypeMovingName(type)));
    m_isMovingRotate = type == TypeMoving::MovingRotate;
    m_isAutoRotate = type == TypeMoving::AutoRotate;
    m_isPunchScale = type == TypeMoving::PunchScale;
    if (m_isAutoRotate && m_border) {
        // Each loop adds another quarter turn, so four loops of 0.3 s make a full turn in 1.2 s.
        m_tweenRotation = LocalRotateTo(*m_border, kQuarterTurn, kBorderSpinCycle)
                              .SetLoops(-1, LoopType::Incremental)
                              .SetEase(Ease::Linear);
    } else if (m_isPunchScale) {
        if (m_border) {
            // The target is based on the border's current scale, so it should be at rest here:
            // from 1 it pulses to 1.3, from 1.2 it would reach 1.56.
            m_tweenPunchScale = ScaleTo(*m_border, m_border->LocalScale() * kBorderPulse, kBorderPulseTime)
                                    .SetEase(Ease::Linear)
                                    .SetLoops(-1, LoopType::Yoyo);
        }
        if (m_center) {
            m_tweenRotation = LocalRotateTo(*m_center, kQuarterTurn, kCenterSpinCycle)
                                  .SetLoops(-1, LoopType::Incremental)
                                  .SetEase(Ease::Linear);
        }
    }
}

void GunMovement::ResetTween() {
    // The tweens are killed before the rest pose is written, otherwise they would move the parts
    // off it again.
    m_tweenRotation.Kill(true);
    m_tweenPunchScale.Kill(true);
    GetTransform().SetLocalScale(m_localScale);
    for (Transform* part : {m_border, m_center}) {
        if (!part) continue;
        part->SetLocalScale(Vec3::One());
        part->SetLocalEulerAngles({});
    }
}

}  // namespace bf
