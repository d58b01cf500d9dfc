/*
 * Drives the effect player against the null audio device and judges it by what comes out of the
 * mix. Constant clips have levels that add up exactly, so one sample tells which clips sound and
 * how loud, while a ramp clip tells which frame is playing. The player takes the stored volume
 * when it is created, so a test that needs another volume stores it before its first call to Fx().
 */
#include "foundation/SoundFx.h"

#include <gtest/gtest.h>

#include "foundation/Profile.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Ease.h"
#include "tests/foundation/SoundFixture.h"

namespace bf {
namespace {

class SoundFxTest : public test::SoundFixture {
  protected:
    SoundFx& Fx() { return SoundFx::I(); }
    AudioSource& Channel() { return Fx().m_audioSource; }
};

TEST_F(SoundFxTest, NewEffectCutsThePreviousOneAndItsOneShots) {
    Fx().m_clips = {{SoundFxType::Unlock, test::ConstantClip(5.0, test::kSixteenth)}};
    Fx().PlayOneShot(test::ConstantClip(5.0, test::kQuarter), 0, true);
    Fx().PlayOneShot(SoundFxType::Unlock);
    Step(5);
    // The looping effect and the typed one-shot are mixed on one channel, giving 0.3125.
    EXPECT_EQ(Level(), 0.25f + 0.0625f);

    const ClipPtr second = test::ConstantClip(5.0, test::kEighth);
    Fx().PlayOneShot(second, 0, false);
    Step();
    // A surviving one-shot would give 0.1875 here, so 0.125 shows that both earlier sounds were
    // cut.
    EXPECT_EQ(Level(), 0.125f);
    EXPECT_EQ(Channel().Clip(), second);
}

TEST_F(SoundFxTest, TypedEffectPlaysOverTheCurrentOneAndAMissingTypePlaysNothing) {
    const ClipPtr unlock = test::ConstantClip(1.0, test::kEighth, "unlock");
    // A type can lack a clip in two ways: ClickButton has an entry holding null, Dead has no
    // entry. Both must stay silent and leave the running effect alone.
    Fx().m_clips = {{SoundFxType::ClickButton, nullptr}, {SoundFxType::Unlock, unlock}};
    EXPECT_EQ(Fx().GetSoundByType(SoundFxType::Unlock), unlock);
    EXPECT_EQ(Fx().GetSoundByType(SoundFxType::ClickButton), nullptr);
    EXPECT_EQ(Fx().GetSoundByType(SoundFxType::Dead), nullptr);

    Fx().PlayOneShot(test::ConstantClip(5.0, test::kQuarter), 0, true);
    Fx().PlayOneShot(SoundFxType::Dead);
    Fx().PlayOneShot(SoundFxType::ClickButton);
    Step();
    EXPECT_EQ(Level(), 0.25f);
    Fx().PlayOneShot(SoundFxType::Unlock);
    Step();
    EXPECT_EQ(Level(), 0.375f);
}

TEST_F(SoundFxTest, StopFadesOutOverTheDelayThenTheNextEffectPlaysAtThePreviousVolume) {
    Profile::SetSoundVolume(0.8f);
    Fx().PlayOneShot(test::ConstantClip(5.0, test::kQuarter), 0, true);
    Step();
    EXPECT_FLOAT_EQ(Level(), 0.2f);

    Fx().Stop(0.5f);
    Step(15);  // half way, on the default ease
    // OutQuad at 0.5 is 0.75, so a quarter of the starting volume is left: 0.8 * 0.25 = 0.2.
    const float halfWay = 0.8f * (1.0f - EaseValue(Ease::OutQuad, 0.5f));
    EXPECT_NEAR(Channel().Volume(), halfWay, 1e-4);
    EXPECT_NEAR(Level(), 0.25f * halfWay, 1e-3);
    Step(14);
    EXPECT_TRUE(Channel().IsPlaying());  // 29 frames in
    EXPECT_LT(Channel().Volume(), 0.01f);
    Step();  // 0.5 s: the fade is done
    EXPECT_FALSE(Channel().IsPlaying());
    EXPECT_EQ(Channel().Volume(), 0.8f);
    EXPECT_EQ(Level(), 0.0f);

    Fx().PlayOneShot(test::ConstantClip(5.0, test::kEighth), 0, false);
    Step();
    // 0.8 * 0.125 = 0.1, which holds only if the end of the fade put the volume back.
    EXPECT_FLOAT_EQ(Level(), 0.1f);
}

// A second Stop, or a new effect, during a fade must not leave the channel at a half-faded volume.
TEST_F(SoundFxTest, InterruptedFadeStillRestoresTheVolumeItStartedFrom) {
    Fx().PlayOneShot(test::ConstantClip(5.0, test::kQuarter), 0, true);
    Fx().Stop(0.5f);
    Step(15);
    // The volume is down to 0.25 here. A second fade that took this as its starting point would
    // restore 0.25, not 1.
    Fx().Stop(0.5f);
    Step(31);
    EXPECT_FALSE(Channel().IsPlaying());
    EXPECT_EQ(Channel().Volume(), 1.0f);

    Fx().PlayOneShot(test::ConstantClip(5.0, test::kQuarter), 0, true);
    Fx().Stop(0.5f);
    Step(15);
    Fx().PlayOneShot(test::ConstantClip(5.0, test::kEighth), 0, true);
    // Checked with no step in between: starting an effect restores the volume at once.
    EXPECT_EQ(Channel().Volume(), 1.0f);
    Step(60);
    EXPECT_TRUE(Channel().IsPlaying()) << "the old fade must not stop the new effect";
    EXPECT_EQ(Level(), 0.125f);
}

TEST_F(SoundFxTest, StopWithoutDelayStopsAtOnce) {
    for (float delay : {0.0f, -1.0f}) {
        Fx().PlayOneShot(test::ConstantClip(5.0, test::kQuarter), 0, true);
        Step();
        Fx().Stop(delay);
        Step();
        EXPECT_FALSE(Channel().IsPlaying()) << delay;
        EXPECT_EQ(Level(), 0.0f) << delay;
        EXPECT_EQ(Channel().Volume(), 1.0f) << delay;
    }
}

TEST_F(SoundFxTest, PauseHoldsTheEffectAtItsVolumeAndResumes) {
    Profile::SetSoundVolume(0.5f);
    Fx().PlayOneShot(test::RampClip(5.0), 0, false);
    Step(30);
    Fx().SetPause(true);
    // Pausing twice must not disturb the volume or the position that the resume depends on.
    Fx().SetPause(true);
    Step(10);
    EXPECT_TRUE(Channel().IsPaused());
    EXPECT_EQ(Channel().Volume(), 0.5f);
    EXPECT_EQ(Level(), 0.0f);
    Fx().SetPause(false);
    Step();
    // The 30 steps before the pause played half a second, so the next frame due is kRate / 2; the
    // ten paused steps used up none.
    EXPECT_FLOAT_EQ(FirstSample(), 0.5f * test::RampSample(test::kRate / 2));
}

TEST_F(SoundFxTest, StoredVolumeIsTakenAtCreationAndAWriteIsClampedAndWaits) {
    Profile::SetSoundVolume(0.25f);
    EXPECT_EQ(Channel().Volume(), 0.25f);
    SoundFx::SetVolume(2.0f);
    EXPECT_EQ(Prefs::GetFloat(SoundFx::KEY_VOLUME), 1.0f);
    EXPECT_EQ(SoundFx::Volume(), 1.0f);
    // The write is stored as 1, but the channel already playing keeps the volume it was created
    // with.
    EXPECT_EQ(Channel().Volume(), 0.25f);
}

}  // namespace
}  // namespace bf
