// Reward points: waiting hidden, the catch distance, the flight back, misses, and a whole column falling on
// the gun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

class PointRewardTest : public FieldFixture {
  protected:
    void SetUp() override {
        FieldFixture::SetUp();
        target = &Main().CreateObject("Target");
        m_subs.push_back(PointReward::onReceiveRewardPoint.Subscribe([this](PointReward& p) {
            caught.push_back(&p);
            last = &p;
        }));
        m_subs.push_back(PointReward::onMissRewardPoint.Subscribe([this](PointReward& p) {
            missed.push_back(&p);
            last = &p;
        }));
    }
    void TearDown() override {
        m_subs.clear();
        FieldFixture::TearDown();
    }

    PointReward& Spawn(Vec3 at) {
        GameObject* object = pool->SpawnObjectPool("PointReward");
        EXPECT_NE(object, nullptr);
        object->GetTransform().SetPosition(at);
        auto& point = *object->GetComponent<PointReward>();
        point.SetData(-5, &target->GetTransform());
        return point;
    }

    GameObject* target = nullptr;
    std::vector<PointReward*> caught;
    std::vector<PointReward*> missed;
    PointReward* last = nullptr;  // the latest reported, caught or missed

  private:
    std::vector<Subscription> m_subs;
};

TEST_F(PointRewardTest, PointsWaitHiddenUntilTheRewardPhase) {
    PointReward& point = Spawn({0.5f, 3, 0});
    game->SetState(Game::MatchState::Running);
    game->SetIsReceivePreReward(true);
    Step(10);
    EXPECT_EQ(point.GetTransform().Position(), (Vec3{0.5f, 3, 0}));
    EXPECT_FALSE(point.m_renderer->Enabled());
    EXPECT_EQ(point.GetTransform().LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));

    game->SetIsReceiveReward(true);
    Step();
    EXPECT_TRUE(point.m_renderer->Enabled());
    EXPECT_FLOAT_EQ(point.GetTransform().Position().y, 3 - 10 * Time::kFixedFrameTime);
}

TEST_F(PointRewardTest, CaughtWithinOneUnitElseMissedHalfAUnitBelowTheLine) {
    game->SetIsReceiveReward(true);
    const float step = 10 * Time::kFixedFrameTime;  // after one frame the point is on the line
    for (float dx : {0.0f, 1.0f, -1.0f, 1.01f}) {
        SCOPED_TRACE(dx);
        caught.clear();
        missed.clear();
        PointReward& point = Spawn({dx, step, 0});
        Step();
        const bool inReach = dx >= -1 && dx <= 1;
        EXPECT_EQ(caught.size(), inReach ? 1u : 0u);
        float lowest = 0;
        for (int i = 0; i < 40; ++i) {
            Step();
            lowest = std::min(lowest, point.GetTransform().Position().y);
        }
        if (inReach) {
            // It flies up and shrinks away instead of falling on, and is never also reported missed.
            EXPECT_TRUE(missed.empty());
            EXPECT_GE(lowest, -0.2f);
            EXPECT_FALSE(point.GetGameObject().ActiveSelf());
        } else {
            ASSERT_EQ(missed.size(), 1u);
            EXPECT_EQ(missed[0], &point);
            EXPECT_FALSE(point.GetGameObject().ActiveSelf());
        }
        EXPECT_EQ(caught.size() + missed.size(), 1u);
    }
}

TEST_F(PointRewardTest, CaughtPointRisesAndShrinksForHalfASecondThenLeaves) {
    game->SetIsReceiveReward(true);
    PointReward& point = Spawn({0.2f, 10 * Time::kFixedFrameTime, 0});
    Step();
    ASSERT_EQ(caught.size(), 1u);
    Step(29);
    EXPECT_NEAR(point.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(point.GetTransform().Position().x, 0.2f, 0.2f + 1e-4f);
    EXPECT_NEAR(point.GetTransform().LocalScale().x, 0.2f, 0.02f);
    Step(3);
    EXPECT_FALSE(point.GetGameObject().ActiveSelf());
}

TEST_F(PointRewardTest, AColumnFallsOnTheGunAndEveryPointIsReportedOnceTheHighestLast) {
    BuildMap(NotesAt({2.0f, 3.0f}));
    game->SetIsReceiveReward(true);
    for (int frame = 0; frame < 60 * 8 && caught.size() + missed.size() < 40; ++frame) Step();
    Step(30);
    ASSERT_EQ(caught.size() + missed.size(), 40u);
    std::vector<PointReward*> all = caught;
    all.insert(all.end(), missed.begin(), missed.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a point reported twice";
    // The gun sits at x 0 and the points lie within 1 of it: most are caught.
    EXPECT_GT(caught.size(), 20u);
    // The controller finishes the match on the last entry of the list: it must be the last one to report.
    EXPECT_EQ(last, loader->ListPointReward().back());
}

}  // namespace
}  // namespace bf::test
