// The drag area through real pointer events: per-frame reports, the gun following them with the sensitivity
// setting and its limits, the release and a drag area switched off mid-drag.
#include <gtest/gtest.h>

#include <vector>

#include "match/DragMovement.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/TouchArea.h"
#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

// Puts a drag area in front of the field's gun and records what it reports: the movement of each
// frame, and the press state as false on press and true on release.
class DragMovementTest : public FieldFixture {
  protected:
    void SetUp() override {
        FieldFixture::SetUp();
        GameObject& area = Main().CreateObject("DragArea");
        area.AddComponent<TouchArea>().SetSize({20, 20});
        drag = &area.AddComponent<DragMovement>();
        movement->ListenTo(drag);
        m_subs.push_back(drag->onDragChanged.Subscribe([this](float v) { reports.push_back(v); }));
        m_subs.push_back(drag->onPointerUp.Subscribe([this](bool up) { ups.push_back(up); }));
        movement->ResetAll();
        Step();
    }
    void TearDown() override {
        // The subscriptions go first, while the drag component they belong to still exists.
        m_subs.clear();
        FieldFixture::TearDown();
    }

    float GunX() const { return gunObject->GetTransform().Position().x; }
    // Drags the pointer `units` world units to the right in steps of 10 pixels, one per frame.
    void DragBy(float units, Vec2 from = {540, 960}) {
        // The press gets a frame of its own, so the moves that follow count as a drag. The pointer
        // is still down on return, and the caller releases it.
        ScriptedInput::Press(from);
        Step();
        const float pixels = units * kPixelsPerUnit;
        const int steps = static_cast<int>(std::abs(pixels) / 10);
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the start and not from the previous step, so the
            // last one lands exactly on the target whatever the rounding of the step count.
            ScriptedInput::MoveTo(
                {from.x + pixels * static_cast<float>(i) / static_cast<float>(steps), from.y});
            Step();
        }
    }

    DragMovement* drag = nullptr;
    std::vector<float> reports;
    std::vector<bool> ups;

  private:
    std::vector<Subscription> m_subs;
};

TEST_F(DragMovementTest, GunFollowsTheDragScaledBySensitivityWithinItsLimits) {
    struct Case {
        float sensitivity;  // < 0: the default
        float dragUnits;
        float gunX;
    };
    // The default sensitivity is 1.6, so 1 unit moves the gun 1.6. A drag of 2 would give 3.2 and
    // one of -2.5 would give -4, and both stop at the limit of 2.5.
    const std::vector<Case> cases = {
        {-1, 1, 1.6f}, {-1, -1, -1.6f}, {1, 1.2f, 1.2f}, {-1, 2, 2.5f}, {-1, -2.5f, -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragUnits);
        if (c.sensitivity > 0) Profile::SetSensitive(c.sensitivity);
        // The expected positions are absolute, so each case must start with the gun back at 0.
        movement->ResetAll();
        DragBy(c.dragUnits);
        ScriptedInput::Release();
        Step(3);
        EXPECT_NEAR(GunX(), c.gunX, 1e-4);
        // Clears the stored sensitivity so that the next case gets the default again.
        Prefs::DeleteAll();
    }
}

TEST_F(DragMovementTest, MovesThatArriveWithThePressCountInFull) {
    // 100 pixels to the right in two moves, queued with the press, after it, or one frame apart: the
    // window may deliver them in any of these ways, and the gun goes the same distance.
    for (int split = 0; split < 3; ++split) {
        SCOPED_TRACE(split);
        movement->ResetAll();
        Step();
        ScriptedInput::Press({540, 960});
        if (split == 1) Step();
        ScriptedInput::MoveTo({590, 960});
        if (split == 2) Step();
        ScriptedInput::MoveTo({640, 960});
        Step(4);
        ScriptedInput::Release();
        Step(3);
        EXPECT_NEAR(GunX(), 100 / kPixelsPerUnit * Profile::Sensitive(), 1e-4f);
    }
}

TEST_F(DragMovementTest, ReportsEveryFrameAndZeroWhenHeldStillOrLifted) {
    DragBy(0.5f);
    EXPECT_EQ(ups, (std::vector<bool>{false}));
    ASSERT_FALSE(reports.empty());
    float total = 0;
    for (float r : reports) total += r;
    // The reports are movements per frame and not distances from the start, so their sum is the
    // whole drag.
    EXPECT_NEAR(total, 0.5f, 1e-4);

    reports.clear();
    Step(3);  // held still
    // A held pointer reports zero on every frame, so the gun does not go on moving by an old
    // value.
    EXPECT_EQ(reports, (std::vector<float>{0, 0, 0}));
    const float x = GunX();

    reports.clear();
    ScriptedInput::Release();
    Step();
    EXPECT_EQ(reports, (std::vector<float>{0}));
    EXPECT_EQ(ups, (std::vector<bool>{false, true}));
    Step(5);
    EXPECT_EQ(GunX(), x);
    EXPECT_EQ(reports.size(), 1u);  // nothing more after the release
}

TEST_F(DragMovementTest, SwitchingTheAreaOffMidDragStopsTheGun) {
    DragBy(0.5f);
    // Goes 30 pixels beyond where DragBy ended, so the latest report is not zero when the area is
    // switched off.
    ScriptedInput::MoveTo({540 + 0.5f * kPixelsPerUnit + 30, 960});
    Step();
    ASSERT_NE(movement->m_dragValue, 0);
    drag->GetGameObject().SetActive(false);
    // Checked before any step: switching the area off clears the value at once.
    EXPECT_EQ(movement->m_dragValue, 0);
    const float x = GunX();
    Step(10);
    EXPECT_EQ(GunX(), x);
    ScriptedInput::Release();
    Step();
}

TEST_F(DragMovementTest, AGunStartedAfterTheAreaFollowsIt) {
    GameObject& other = Main().CreateObject("OtherGun");
    auto& follower = other.AddComponent<GunMovement>();
    // The area is assigned directly, without ListenTo, and the gun picks it up when it starts in
    // the next step.
    follower.m_dragArea = drag;
    Step();
    DragBy(0.5f);
    ScriptedInput::Release();
    Step();
    // 0.5 units at the default sensitivity of 1.6 give 0.8.
    EXPECT_NEAR(other.GetTransform().Position().x, 0.8f, 1e-4);
    EXPECT_EQ(follower.m_dragValue, 0);
}

}  // namespace
}  // namespace bf::test
