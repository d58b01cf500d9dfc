// The hand gun below the field: single shots on hits and caught reward points, continuous fire while a held
// beat is held, the random muzzle flash, casings, and the reload.
#include <gtest/gtest.h>

#include "foundation/ObjectPooler.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/HandGunAnimator.h"
#include "platform/render/Renderable.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

// Most of the tests call the gun directly with one pooled beat and one pooled reward point, so
// what they count does not depend on a song playing. Only the last test loads a match and lets the
// match do the firing.
class GameHandGunTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Start();
        hand = game->m_handGun;
        ASSERT_NE(hand, nullptr);
        // Made active before the step, because the step is what lets the gun start.
        hand->GetGameObject().SetActive(true);
        Step();  // it starts: subscriptions and casings
        beat = ObjectPooler::I().SpawnObjectPool(Profile::m_poolGunBeat)->GetComponent<GunBeat>();
        point = ObjectPooler::I().SpawnObjectPool(Profile::m_poolPointReward)->GetComponent<PointReward>();
    }
    AutomaticGunScriptKestrel* hand = nullptr;
    GunBeat* beat = nullptr;
    PointReward* point = nullptr;
};

TEST_F(GameHandGunTest, WithoutTheRandomFlashNoShotShowsFlashOrSparksButEveryShotLeavesACasing) {
    hand->randomMuzzleflash = false;
    for (int i = 0; i < 100; ++i) hand->NormalFire(*beat);
    for (int i = 0; i < 20; ++i) hand->OnPointRewardEnter(*point);
    // Hits and reward shots add to the same counters: 100 + 20 = 120 shots, each with its casing.
    EXPECT_EQ(hand->Shots(), 120);
    EXPECT_EQ(hand->FlashShots(), 0);
    EXPECT_EQ(hand->SparkShots(), 0);
    EXPECT_EQ(hand->CasingsThrown(), 120);
    EXPECT_EQ(hand->anim->LastState(), AutomaticGunScriptKestrel::kFireState);
}

TEST_F(GameHandGunTest, WithTheRandomFlashAboutOneShotInFourFlashesAndRewardShotsOnlySpark) {
    hand->randomMuzzleflash = true;
    for (int i = 0; i < 800; ++i) hand->NormalFire(*beat);
    // One in four of 800 is 200, with a standard deviation of about 12, so a margin of 60
    // practically never fails by chance.
    EXPECT_NEAR(hand->FlashShots(), 200, 60);
    EXPECT_EQ(hand->SparkShots(), hand->FlashShots());
    // Kept because sparks go on counting: those of the reward shots are the total less these.
    const int flashes = hand->FlashShots();
    for (int i = 0; i < 800; ++i) hand->OnPointRewardEnter(*point);
    EXPECT_EQ(hand->FlashShots(), flashes) << "reward shots never show the muzzle flash";
    EXPECT_NEAR(hand->SparkShots() - flashes, 200, 60);
}

TEST_F(GameHandGunTest, AHoldFiresAtTheFireRateUntilItEndsWithoutAnExtraShot) {
    hand->fireRate = 12;
    // With this set, NormalFire below ends the hold instead of firing a shot.
    beat->m_isSpecialBeat = true;
    hand->ComboFire(*beat);
    // Sixty steps are one second, so a rate of 12 gives about 12 shots; the margin allows for
    // where the first and last fall.
    Step(60);
    EXPECT_NEAR(hand->Shots(), 12, 2);
    EXPECT_EQ(hand->CasingsThrown(), hand->Shots());
    // The hold completes: continuous fire stops and the completion fires no single shot of its own.
    const int shots = hand->Shots();
    hand->NormalFire(*beat);
    Step(30);
    EXPECT_EQ(hand->Shots(), shots);
    // A hold the gun leaves stops at once too.
    hand->ComboFire(*beat);
    // A sixth of a second is about two shots at this rate, enough for the last check to show that
    // the second hold really fired.
    Step(10);
    hand->ExitFire();
    const int afterExit = hand->Shots();
    Step(30);
    EXPECT_EQ(hand->Shots(), afterExit);
    EXPECT_GT(afterExit, shots);
}

TEST_F(GameHandGunTest, TheReloadHidesTheBulletInTheMagazineForAMoment) {
    hand->Reload();
    EXPECT_EQ(hand->anim->LastState(), AutomaticGunScriptKestrel::kReloadState);
    ASSERT_NE(hand->bulletInMagRenderer, nullptr);
    EXPECT_FALSE(hand->bulletInMagRenderer->Enabled());
    // Still hidden after half a second, and back by 40 steps, two thirds of a second.
    Step(30);
    EXPECT_FALSE(hand->bulletInMagRenderer->Enabled());
    Step(10);
    EXPECT_TRUE(hand->bulletInMagRenderer->Enabled());
}

TEST_F(GameHandGunTest, TheMatchShowsTheHandOnThePressAndFiresOnHits) {
    Load(Mode::Normal, EvenChart(3));
    EXPECT_FALSE(hand->GetGameObject().ActiveSelf()) << "hidden until the first press";
    PressPrompt();
    EXPECT_TRUE(hand->GetGameObject().ActiveSelf());
    EXPECT_EQ(hand->anim->LastState(), AutomaticGunScriptKestrel::kReloadState);
    // Counted from here, so that only the shots for the three beats remain, one for each.
    const int before = hand->Shots();
    ASSERT_TRUE(PlayUntil(Pattern("P"), [this] { return game->BeatInMatch() == 3; }));
    EXPECT_EQ(hand->Shots() - before, 3);
}

}  // namespace
}  // namespace bf::test
