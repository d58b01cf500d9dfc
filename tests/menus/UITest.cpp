/*
 * Checks that UI::I() gives a component on an object named "UI" whose shop and songInfo start
 * null.
 */
#include "menus/UI.h"

#include <gtest/gtest.h>

#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

using UITest = test::EngineFixture;

TEST_F(UITest, UIHoldsScreenReferencesAsWired) {
    UI& ui = UI::I();
    EXPECT_EQ(ui.GetGameObject().Name(), "UI");
    EXPECT_EQ(ui.shop, nullptr);
    EXPECT_EQ(ui.songInfo, nullptr);
}

}  // namespace
}  // namespace bf
