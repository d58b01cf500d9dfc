/*
 * Checks the music player's position, pause, looping, typed clips and volume on the null audio
 * device. Each step plays 1/60 s, so a number of steps converts directly into the expected
 * playback time. Ramp clips show which sample was heard, and constant clips show which sounds are
 * mixed.
 */
#include "foundation/SoundMusic.h"

#include <gtest/gtest.h>

#include "foundation/Profile.h"
#include "platform/store/Prefs.h"
#include "tests/foundation/SoundFixture.h"

namespace bf {
namespace {

class SoundMusicTest : public test::SoundFixture {
  protected:
    SoundMusic& Music() { return SoundMusic::I(); }
};

TEST_F(SoundMusicTest, PlayingAtATimeAfterAPauseResumesThereAndPlaysThoseSamples) {
    const ClipPtr song = test::RampClip(50.0);
    Music().PlayOneShot(song, 0, false);
    Step(60);
    Music().SetPause(true);
    Step(30);
    EXPECT_DOUBLE_EQ(Music().m_audioSource.Time(), 1.0);
    EXPECT_EQ(Level(), 0.0f);

    Music().PlayOneShot(song, 42.5, false);
    Step();
    // 42.5 s counted in whole frames. The ramp repeats every 20000 frames, so the sample alone
    // does not fix the position; the time check below does.
    const std::int64_t at = 42 * test::kRate + test::kRate / 2;
    EXPECT_EQ(FirstSample(), test::RampSample(at));  // the very sample at 42.5 s is the first one heard
    Step(59);
    EXPECT_TRUE(Music().m_audioSource.IsPlaying());
    // One step and then 59 more make a full second after 42.5.
    EXPECT_DOUBLE_EQ(Music().m_audioSource.Time(), 43.5);
    EXPECT_TRUE(Music().Pause()) << "Pause reports the last value given, not whether the channel plays";
}

TEST_F(SoundMusicTest, PauseHoldsTheSongAndUnpausingGoesOnFromTheSameSample) {
    Music().PlayOneShot(test::RampClip(5.0), 0, false);
    Step(30);
    Music().SetPause(true);
    Step(10);
    EXPECT_TRUE(Music().m_audioSource.IsPaused());
    EXPECT_DOUBLE_EQ(Music().m_audioSource.Time(), 0.5);
    Music().SetPause(false);
    EXPECT_FALSE(Music().Pause());
    Step();
    // The sample due when the pause began is the first one heard after it, so none is skipped or
    // repeated.
    EXPECT_EQ(FirstSample(), test::RampSample(test::kRate / 2));
    EXPECT_DOUBLE_EQ(Music().m_audioSource.Time(), 0.5 + 1.0 / 60);
}

TEST_F(SoundMusicTest, LoopFlagDecidesWhetherTheClipRunsOnPastItsEnd) {
    const ClipPtr halfSecond = test::ConstantClip(0.5, test::kQuarter);
    Music().PlayOneShot(halfSecond, 0, true);
    Step(45);
    EXPECT_TRUE(Music().m_audioSource.IsPlaying());
    // 45 steps are 0.75 s, which is 0.25 s into the second round of a half-second clip.
    EXPECT_NEAR(Music().m_audioSource.Time(), 0.25, 1e-9);

    // Looping can be switched off while the clip plays: the current round has 15 steps left, and
    // the 30 that follow run past its end.
    Music().SetLoop(false);
    Step(30);
    EXPECT_FALSE(Music().m_audioSource.IsPlaying());
    EXPECT_EQ(Level(), 0.0f);

    Music().PlayOneShot(halfSecond, 0, false);
    Step(31);
    EXPECT_FALSE(Music().m_audioSource.IsPlaying());
}

TEST_F(SoundMusicTest, TypedClipPlaysOverTheSongAndAMissingTypePlaysNothing) {
    const ClipPtr menu = test::ConstantClip(1.0, test::kEighth, "menu");
    // Two entries share a type, and the lookup must return the first.
    Music().m_clips = {{SoundMusicType::MainMenu, menu},
                       {SoundMusicType::MainMenu, test::ConstantClip(1.0, 1)}};
    EXPECT_EQ(Music().GetSoundByType(SoundMusicType::MainMenu), menu);
    EXPECT_EQ(Music().GetSoundByType(SoundMusicType::InGame), nullptr);

    Music().PlayOneShot(test::ConstantClip(10.0, test::kQuarter), 0, true);
    Step(10);
    Music().PlayOneShot(SoundMusicType::InGame);
    Step();
    EXPECT_EQ(Level(), 0.25f);

    Music().PlayOneShot(SoundMusicType::MainMenu);
    Step();
    EXPECT_EQ(Level(), 0.375f);
    // 10 + 1 + 1 steps have passed since the song began.
    EXPECT_DOUBLE_EQ(Music().m_audioSource.Time(), 12.0 / 60) << "the song was not interrupted";
}

TEST_F(SoundMusicTest, StoredVolumeIsTakenAtCreationAndAWriteIsClampedAndWaits) {
    Profile::SetMusicVolume(0.5f);
    EXPECT_EQ(Music().m_audioSource.Volume(), 0.5f);
    Music().PlayOneShot(test::ConstantClip(10.0, test::kQuarter), 0, true);
    Step();
    EXPECT_EQ(Level(), 0.125f);

    SoundMusic::SetVolume(2.0f);
    EXPECT_EQ(SoundMusic::Volume(), 1.0f);
    EXPECT_EQ(Prefs::GetFloat(SoundMusic::KEY_VOLUME), 1.0f);
    // One more step shows that the new setting does not reach the live channel on a later frame
    // either.
    Step();
    EXPECT_EQ(Music().m_audioSource.Volume(), 0.5f);
    EXPECT_EQ(Level(), 0.125f);

    Music().Stop();
    // Without a delay the song stops inside the call, so no step is needed.
    EXPECT_FALSE(Music().m_audioSource.IsPlaying());
    EXPECT_EQ(Music().m_audioSource.Volume(), 0.5f);
}

}  // namespace
}  // namespace bf
