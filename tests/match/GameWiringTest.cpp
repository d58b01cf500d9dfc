// The match controller's scene references are checked once, before it starts: a scene that forgets one gets a
// controller that never starts, named in the error, instead of a match that silently skips its HUD or gun.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "match/Game.h"
#include "match/MatchHud.h"
#include "platform/core/GameObject.h"
#include "platform/core/Wiring.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

using GameWiringTest = test::EngineFixture;

TEST_F(GameWiringTest, AControllerWithoutItsSceneNeverStartsAndNamesWhatIsMissing) {
    Game& game = Main().CreateObject("Game").AddComponent<Game>();
    EXPECT_THROW(Step(), WiringError);
    EXPECT_THAT(game.MissingWiring(),
                testing::ElementsAre("songLoader", "m_mapLoader", "m_gun", "m_bg", "m_tutorial", "m_handGun",
                                     "m_gunMainGame", "m_gunFinish"));
    EXPECT_FALSE(MatchHud::onTouchFromBegining.HasSubscribers()) << "an unstarted controller hears nothing";
}

}  // namespace
}  // namespace bf
