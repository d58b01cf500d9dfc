/*
 * Checks a button's click sound by what reaches the mix while music and an effect are already
 * sounding. The clips have constant levels that add up, so a single level tells which of them are
 * being heard.
 */
#include "foundation/ButtonSound.h"

#include <gtest/gtest.h>

#include "foundation/SoundFx.h"
#include "foundation/SoundMusic.h"
#include "platform/ui/Button.h"
#include "tests/foundation/SoundFixture.h"

namespace bf {
namespace {

using ButtonSoundTest = test::SoundUiFixture;

TEST_F(ButtonSoundTest, ClickPlaysOverItsOwnChannelWithoutCuttingMusicOrEffect) {
    SoundMusic::I().PlayOneShot(test::ConstantClip(10.0, test::kQuarter), 0, true);
    SoundFx::I().PlayOneShot(test::ConstantClip(10.0, test::kSixteenth), 0, true);
    GameObject& object = Box("button", {100, 100, 200, 100});
    object.AddComponent<Button>();
    auto& sound = object.AddComponent<ButtonSound>(test::ConstantClip(1.0, test::kEighth, "click"));
    EXPECT_EQ(sound.Source(), nullptr) << "the channel is made when the component starts";
    Step();
    ASSERT_NE(sound.Source(), nullptr);
    EXPECT_NE(sound.Source(), &SoundMusic::I().m_audioSource);
    // A quarter from the music and a sixteenth from the effect: 0.25 + 0.0625 = 0.3125.
    EXPECT_EQ(Level(), 0.3125f);

    Tap({200, 150});
    // The click adds its eighth: 0.3125 + 0.125 = 0.4375. Had it cut either of the others, the sum
    // would be lower.
    EXPECT_EQ(Level(), 0.4375f);
    EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPlaying());
    EXPECT_TRUE(SoundFx::I().m_audioSource.IsPlaying());
    EXPECT_DOUBLE_EQ(SoundMusic::I().m_audioSource.Time(), 3.0 / 60);

    Step(60);  // the click ran out; the others play on
    EXPECT_EQ(Level(), 0.3125f);
}

TEST_F(ButtonSoundTest, WithoutAButtonItStartsAndStaysSilent) {
    GameObject& object = Box("plain", {100, 100, 200, 100});
    auto& sound = object.AddComponent<ButtonSound>(test::ConstantClip(1.0, test::kEighth));
    Step();
    // A missing Button is allowed: the channel is still made at start, but the tap has nothing to
    // set off.
    EXPECT_EQ(sound.GetButton(), nullptr);
    ASSERT_NE(sound.Source(), nullptr);
    Tap({200, 150});
    EXPECT_EQ(Level(), 0.0f);
}

}  // namespace
}  // namespace bf
