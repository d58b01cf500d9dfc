/*
 * Taps a real on-screen button and reads the mixed output to tell whether the click clip replaced
 * the looping effect, for a button with a clip and for one without.
 */
#include "foundation/SoundClickedButton.h"

#include <gtest/gtest.h>

#include "foundation/SoundFx.h"
#include "platform/ui/Button.h"
#include "tests/foundation/SoundFixture.h"

namespace bf {
namespace {

using SoundClickedButtonTest = test::SoundUiFixture;

TEST_F(SoundClickedButtonTest, ClickPlaysTheClipOnTheEffectChannelOnlyWhenOneIsSet) {
    struct Case {
        const char* name;
        ClipPtr clip;
        float levelAfterClick;  // the running effect is 0.25
    };
    const ClipPtr click = test::ConstantClip(1.0, test::kEighth, "click");
    const Case cases[] = {
        {"with a clip it cuts the running effect", click, 0.125f},
        {"without a clip the effect plays on", nullptr, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFx::I().PlayOneShot(test::ConstantClip(10.0, test::kQuarter), 0, true);
        GameObject& object = Box(c.name, {100, 100, 200, 100});
        object.AddComponent<Button>();
        object.AddComponent<SoundClickedButton>(c.clip);
        Step();
        // The box spans x 100 to 300 and y 100 to 200, so this is its centre.
        Tap({200, 150});
        EXPECT_EQ(Level(), c.levelAfterClick);
        if (c.clip) {
            EXPECT_EQ(SoundFx::I().m_audioSource.Clip(), c.clip);
        }
        // Both cases put their box in the same place, so the first must be gone before the second
        // is tapped.
        GetEngine().Destroy(object);
        Step();
    }
}

}  // namespace
}  // namespace bf
