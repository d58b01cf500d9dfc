// The pre-reward marker: it waits for the controller's flag, reaches the gun line wherever the gun is, and
// opens the reward phase.
#include <gtest/gtest.h>

#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

class PointPreRewardTest : public FieldFixture {};

TEST_F(PointPreRewardTest, FallsOnlyInThePreRewardPhaseAndOpensTheRewardPhaseOnTheGunLine) {
    for (float gunX : {-2.5f, 0.0f, 2.5f}) {
        SCOPED_TRACE(gunX);
        gun->SetEnableSpeedUp(false);
        gunObject->GetTransform().SetPosition({gunX, kGunLineY, 0});
        BuildMap(NotesAt({2.0f}));
        GameObject& marker =
            pool->GetParentObject("PointPreReward")->GetTransform().GetChild(0).GetGameObject();
        auto& pre = *marker.GetComponent<PointPreReward>();
        EXPECT_TRUE(pre.Enable());
        EXPECT_EQ(marker.GetTransform().LocalScale(), (Vec3{0.8f, 0.8f, 0.8f}));
        const float startY = marker.GetTransform().Position().y;
        Step(5);
        EXPECT_EQ(marker.GetTransform().Position().y, startY);

        game->SetIsReceivePreReward(true);
        int frames = 0;
        while (!game->IsReceiveReward() && frames++ < 60 * 5) Step();
        ASSERT_TRUE(game->IsReceiveReward());
        EXPECT_FALSE(game->IsReceivePreReward());
        EXPECT_NEAR(marker.GetTransform().Position().y, kGunLineY, 0.2f);
        EXPECT_NEAR(frames / 60.0f, (startY - kGunLineY) / 8, 2.0f / 60);
        EXPECT_FALSE(pre.Enable());
        EXPECT_TRUE(gun->EnableSpeedUp());

        // No longer falling; back in the pool a second later.
        const float y = marker.GetTransform().Position().y;
        Step(55);
        EXPECT_EQ(marker.GetTransform().Position().y, y);
        EXPECT_TRUE(marker.ActiveSelf());
        Step(10);
        EXPECT_FALSE(marker.ActiveSelf());
        game->SetIsReceiveReward(false);
    }
}

}  // namespace
}  // namespace bf::test
