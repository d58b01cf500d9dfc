// The gun's movement component: its line and limits, the movement styles with their tweens, the hit punch
// and the hold shake.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/ShopGunItem.h"
#include "platform/tween/Tweens.h"
#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

// The tests drive the gun two ways: straight through movement, and through gun->SetSprite, which
// hands the skin's typeMoving on to the movement. Step(n) runs n frames of 1/60 s, so the frame
// counts below are tween times.
class GunMovementTest : public FieldFixture {
  protected:
    // The two sprite names differ so that a test can tell which sprite ended up on the border and
    // which on the centre.
    ShopGunItem Skin(TypeMoving type) {
        ShopGunItem skin;
        skin.player = NamedSprite("player");
        skin.target_center = NamedSprite("center");
        skin.typeMoving = type;
        return skin;
    }
    // Gives the angle as stored, sign included; a spinning border needs Wrapped before it is
    // compared.
    float BorderAngle() const { return border->GetTransform().LocalEulerAngles().z; }
    // Angles compared modulo a full turn.
    static float Wrapped(float degrees) {
        // fmod keeps the sign of its input, so -90 stays -90 here and the next line turns it into
        // 270. Angles just either side of a full turn come out near 0 and near 360, so compare
        // only against values well away from 0.
        float a = std::fmod(degrees, 360.0f);
        return a < 0 ? a + 360 : a;
    }
};

TEST_F(GunMovementTest, StartsOnTheGunLineWithLimitsHalfAUnitPastTheOuterLanes) {
    EXPECT_NEAR(movement->m_defaultPosY, kGunLineY, 1e-5);
    EXPECT_NEAR(movement->m_maxX, 2.5f, 1e-5);
    EXPECT_FLOAT_EQ(movement->m_minX, -movement->m_maxX);
    EXPECT_FALSE(border->GetComponent<SpriteRenderer>()->Enabled());
    EXPECT_FALSE(center->GetComponent<SpriteRenderer>()->Enabled());

    gunObject->GetTransform().SetPosition({1, 3, 0});
    movement->ResetAll();
    EXPECT_EQ(gunObject->GetTransform().Position(), (Vec3{0, movement->m_defaultPosY, 0}));
    // Only x is taken from the argument: the 7 and the 1 must not reach y and z.
    movement->SetPositionX({-2, 7, 1});
    EXPECT_EQ(gunObject->GetTransform().Position(), (Vec3{-2, movement->m_defaultPosY, 0}));
    // 9 lies beyond the limit, and the clamped position is read after a frame has run.
    movement->SetPositionX({9, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(gunObject->GetTransform().Position().x, movement->m_maxX);
}

TEST_F(GunMovementTest, MovingRotateTurnsTheBorderWithThePosition) {
    movement->SetMovingType(TypeMoving::MovingRotate);
    struct Case {
        float x;
        float angle;
    };
    // The angle is -180 * x / 2.5, so moving right turns the border negative: 1.25 gives -90. The
    // last case is held at the 2.5 limit first and so gives -180, not -648.
    for (const Case& c : std::vector<Case>{{2.5f, -180}, {-2.5f, 180}, {0, 0}, {1.25f, -90}, {9, -180}}) {
        SCOPED_TRACE(c.x);
        movement->SetPositionX({c.x, 0, 0});
        Step();
        EXPECT_NEAR(BorderAngle(), c.angle, 1e-3);
    }
    movement->ResetAll();
    EXPECT_EQ(BorderAngle(), 0);
}

TEST_F(GunMovementTest, SetMovingTypeLogsTheStyleName) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    // The observer writes into a local vector by reference, so the previous one must be put back
    // before this test returns.
    auto previous = Log::SetObserver([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    for (TypeMoving type :
         {TypeMoving::Normal, TypeMoving::MovingRotate, TypeMoving::AutoRotate, TypeMoving::PunchScale})
        movement->SetMovingType(type);
    Log::SetObserver(std::move(previous));
    Log::SetQuiet(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"SetMovingType = Normal", "SetMovingType = MovingRotate",
                                               "SetMovingType = AutoRotate", "SetMovingType = PunchScale"}));
    // PunchScale was set last, so the flags of the styles before it must have been cleared on the
    // way.
    EXPECT_TRUE(movement->m_isPunchScale);
    EXPECT_FALSE(movement->m_isAutoRotate || movement->m_isMovingRotate);
}

TEST_F(GunMovementTest, AutoRotateSpinsAQuarterTurnEvery0_3sUntilTheSkinChanges) {
    const ShopGunItem spinning = Skin(TypeMoving::AutoRotate);
    gun->SetSprite(&spinning);
    Step(18);  // 0.3 s
    // A quarter turn in 18 frames is 5 degrees a frame, so a tolerance of 1 notices a spin that is
    // a single frame off.
    EXPECT_NEAR(Wrapped(BorderAngle()), 90, 1);
    Step(18);
    EXPECT_NEAR(Wrapped(BorderAngle()), 180, 1);
    Step(9);
    // 45 frames are 0.75 s, or two and a half quarter turns: 225. Being halfway through a quarter
    // at half its time shows the speed is even.
    EXPECT_NEAR(Wrapped(BorderAngle()), 225, 1);

    const ShopGunItem plain = Skin(TypeMoving::Normal);
    gun->SetSprite(&plain);
    // Checked before any frame runs: the skin change itself must zero the angle. The 20 frames
    // after it would expose a spin that was still alive.
    EXPECT_EQ(BorderAngle(), 0);
    Step(20);
    EXPECT_EQ(BorderAngle(), 0);
    EXPECT_FALSE(Tweens::IsTweening(&border->GetTransform()));
    EXPECT_EQ(border->GetComponent<SpriteRenderer>()->GetSprite().name, "player");
    EXPECT_EQ(center->GetComponent<SpriteRenderer>()->GetSprite().name, "center");
}

TEST_F(GunMovementTest, PunchScalePulsesTheBorderSpinsTheCentreAndTakesTheHitPunch) {
    ShopGunItem pulsing = Skin(TypeMoving::PunchScale);
    // This points at a local skin, so it is set back to null before the test ends.
    game->gun = &pulsing;
    gun->SetSprite(&pulsing);
    Step(18);
    // The border swells to 1.3 in 0.3 s and is back at 1 after another 0.3 s.
    EXPECT_NEAR(border->GetTransform().LocalScale().x, 1.3f, 0.01f);
    // The centre turns 90 degrees a second, which is 27 in 0.3 s.
    EXPECT_NEAR(Wrapped(center->GetTransform().LocalEulerAngles().z), 27, 1);
    Step(18);
    EXPECT_NEAR(border->GetTransform().LocalScale().x, 1.0f, 0.01f);

    movement->GunPunchScale();
    Step(6);  // 0.1 s: the punch is at its peak
    EXPECT_NEAR(center->GetTransform().LocalScale().x, 2.5f, 0.05f);
    // With this style the punch goes to the centre alone; the gun object must not scale as well.
    EXPECT_EQ(gunObject->GetTransform().LocalScale(), Vec3::One());
    Step(14);
    EXPECT_NEAR(center->GetTransform().LocalScale().x, 1.0f, 1e-4);

    // A skin change stops the pulse and the spin and puts both sprites back to rest.
    const ShopGunItem plain = Skin(TypeMoving::Normal);
    game->gun = nullptr;
    gun->SetSprite(&plain);
    Step(10);
    for (GameObject* part : {border, center}) {
        EXPECT_EQ(part->GetTransform().LocalScale(), Vec3::One());
        EXPECT_EQ(part->GetTransform().LocalEulerAngles(), Vec3{});
    }
}

TEST_F(GunMovementTest, HitPunchScalesTheWholeGunForOtherSkinsAndEndsAtRest) {
    movement->GunPunchScale();
    Step(6);
    EXPECT_NEAR(gunObject->GetTransform().LocalScale().x, 1.5f, 0.05f);
    EXPECT_EQ(center->GetTransform().LocalScale(), Vec3::One());
    // A second hit mid-punch restarts from rest, never from the swollen scale.
    movement->GunPunchScale();
    // No frame runs between the second hit and this check, so the call itself has to restore the
    // scale.
    EXPECT_EQ(gunObject->GetTransform().LocalScale(), Vec3::One());
    Step(20);
    EXPECT_EQ(gunObject->GetTransform().LocalScale(), Vec3::One());
}

TEST_F(GunMovementTest, HoldShakeRunsUntilTheHoldEnds) {
    movement->GunShake(true);
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        Step();
        // The shake can pass through rest on a single frame, so movement is collected over the
        // whole second.
        moved |= gunObject->GetTransform().LocalScale() != Vec3::One();
    }
    EXPECT_TRUE(moved);
    // Still tweening after 60 frames: the shake has no end of its own within that second and waits
    // for GunShake(false).
    EXPECT_TRUE(Tweens::IsTweening(&gunObject->GetTransform()));
    movement->GunShake(false);
    EXPECT_EQ(gunObject->GetTransform().LocalScale(), Vec3::One());
    Step(30);
    EXPECT_EQ(gunObject->GetTransform().LocalScale(), Vec3::One());
    EXPECT_FALSE(Tweens::IsTweening(&gunObject->GetTransform()));
}

}  // namespace
}  // namespace bf::test
