// The gun: reload times and sounds on the song clock, the speed-up effect, showing the gun and the game-over
// effect.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ShopGunItem.h"
#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

class GunTest : public FieldFixture {
  protected:
    // Only the timestamp is filled in; the other fields of each beat keep their defaults.
    static std::vector<BeatTime> Beats(const std::vector<float>& times) {
        std::vector<BeatTime> beats;
        for (float t : times) {
            BeatTime beat;
            beat.beat.timestamp = t;
            beats.push_back(beat);
        }
        return beats;
    }
};

TEST_F(GunTest, ReloadTimesAreTheFirstBeatAndEveryBeatAfterAPause) {
    struct Case {
        std::vector<float> beats;
        std::vector<float> reloads;
    };
    // A pause is measured from the beat just before, not from the last reload: in the first case
    // 3.0 is a full second after the reload at 2.0 but only 0.5 s after its neighbour, so it is
    // not listed. In the second, 4.5 follows 3.5 by 1.0 s and is.
    const std::vector<Case> cases = {
        {{2.0f, 2.5f, 3.0f, 3.5f}, {2.0f}},
        {{2.0f, 2.5f, 3.0f, 3.5f, 4.5f}, {2.0f, 4.5f}},
        {{1.0f, 1.6f, 2.3f}, {1.0f, 2.3f}},  // exactly 0.6 s is no pause
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty list, so entries of the case before cannot show up in the
        // comparison.
        gun->ResetListTimeReload();
        gun->DetectGunReload(Beats(c.beats), 0.6f);
        EXPECT_EQ(gun->m_listTimeReload, c.reloads);
    }
}

TEST_F(GunTest, ReloadSoundPlaysSixTenthsAheadOfEachListedTime) {
    gun->DetectGunReload(Beats({2.0f, 2.5f, 3.0f, 3.5f, 4.5f}), 0.6f);
    StartSong();
    std::vector<double> played;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        // Read before the frame runs, because a time leaving the list during Step is what marks
        // the sound as played.
        const double seen = SongTime();
        const std::size_t before = gun->m_listTimeReload.size();
        Step();
        if (gun->m_listTimeReload.size() < before) {
            played.push_back(seen);
            EXPECT_FLOAT_EQ(Level(), 0.25f);
        }
    }
    ASSERT_EQ(played.size(), 2u);
    // 2.0 - 0.6 = 1.4 and 4.5 - 0.6 = 3.9. Each sound must come on the first frame at or after its
    // moment, hence windows one frame wide.
    EXPECT_GE(played[0], 1.4 - 1e-6);
    EXPECT_LT(played[0], 1.4 + 1.0 / 60);
    EXPECT_GE(played[1], 3.9 - 1e-6);
    EXPECT_LT(played[1], 3.9 + 1.0 / 60);
}

TEST_F(GunTest, AtMostOneReloadSoundPerFrame) {
    // Less 0.6, even the last of these falls at -0.1, before the song begins.
    gun->m_listTimeReload = {0.3f, 0.4f, 0.5f};  // all due at the start
    StartSong();
    for (std::size_t left : {2u, 1u, 0u}) {
        Step();
        EXPECT_EQ(gun->m_listTimeReload.size(), left);
    }
}

TEST_F(GunTest, SpeedUpEffectLeavesTheGunWhileShownAndFollowsBelowIt) {
    gun->SetEnableSpeedUp(true);
    EXPECT_TRUE(gun->EnableSpeedUp());
    // As a sibling of the gun the effect does not inherit the gun's scale, so a punch cannot swell
    // it.
    EXPECT_EQ(speedUp->GetTransform().Parent(), gunObject->GetTransform().Parent());
    EXPECT_EQ(speedUp->GetTransform().LocalScale(), Vec3::One());
    movement->SetPositionX({1.5f, 0, 0});
    Step();
    EXPECT_EQ(speedUp->GetTransform().Position(), (gunObject->GetTransform().Position() - Vec3{0, 0.3f, 0}));

    gun->SetEnableSpeedUp(false);
    EXPECT_FALSE(gun->EnableSpeedUp());
    EXPECT_FALSE(speedUp->ActiveSelf());
    EXPECT_EQ(speedUp->GetTransform().Parent(), &gunObject->GetTransform());
    // Once hidden it is a child of the gun again, with its own local scale of 2.5.
    EXPECT_EQ(speedUp->GetTransform().LocalScale(), (Vec3{2.5f, 2.5f, 2.5f}));
}

TEST_F(GunTest, ShowingTheGunPunchesItAndDropsTheSpeedUp) {
    // Switched on first, so that finding it off below is the work of EnableGun.
    gun->SetEnableSpeedUp(true);
    gun->EnableGun(true);
    EXPECT_TRUE(gun->m_gunCenter->Enabled());
    EXPECT_TRUE(gun->m_gunBorder->Enabled());
    EXPECT_FALSE(gun->EnableSpeedUp());
    Step(6);
    // The same punch as for a hit: its peak after 6 frames, back at rest by the 20th.
    EXPECT_NEAR(gunObject->GetTransform().LocalScale().x, 1.5f, 0.05f);
    Step(14);
    EXPECT_EQ(gunObject->GetTransform().LocalScale(), Vec3::One());

    gun->EnableGun(false);
    EXPECT_FALSE(gun->m_gunCenter->Enabled());
    EXPECT_FALSE(gun->m_gunBorder->Enabled());
}

TEST_F(GunTest, GameOverEffectAppearsAtTheGunForTwoSeconds) {
    // The object is found by this name later; the empty function adds nothing to it.
    gun->m_deadEffect = Template{"Dead", [](GameObject&) {}};
    movement->SetPositionX({-1, 0, 0});
    gun->EffectGameOver();
    GameObject* effect = Main().Find("Dead");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform().Position(), gunObject->GetTransform().Position());
    // 115 frames are 1.92 s and the 10 after them make 2.08 s, which brackets the two seconds with
    // a few frames to spare.
    Step(115);
    EXPECT_NE(Main().Find("Dead"), nullptr);
    Step(10);
    EXPECT_EQ(Main().Find("Dead"), nullptr);
}

TEST_F(GunTest, ResetClearsTheReloadsAndCentresTheGun) {
    // The beats are 2 s apart, so both are listed and the reset has something to clear.
    gun->DetectGunReload(Beats({2.0f, 4.0f}), 0.6f);
    movement->SetPositionX({2, 0, 0});
    gun->ResetAll();
    EXPECT_TRUE(gun->m_listTimeReload.empty());
    EXPECT_EQ(gunObject->GetTransform().Position(), (Vec3{0, movement->m_defaultPosY, 0}));
}

}  // namespace
}  // namespace bf::test
