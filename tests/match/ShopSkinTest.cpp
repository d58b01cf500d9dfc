// The shop's skins in the real game scene: a gun chosen in the shop dresses the match's gun and moves it in
// its own style, and a chosen tile's picture and hit effect are what the beats wear and spawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBeat.h"
#include "match/GunMovement.h"
#include "menus/Shop.h"
#include "menus/UI.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class ShopSkinTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Start();
        shop = UI::I().shop;
        ASSERT_NE(shop, nullptr);
    }
    // The first gun of the style, unlocked and chosen through the shop.
    int ChooseGun(TypeMoving style) {
        const auto& items = shop->gunShopData.items;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<std::size_t>(i)].typeMoving != style) continue;
            Profile::SetGunUnlocked(i, true);
            shop->SelectGunCell(i);
            return i;
        }
        return -1;
    }
    Transform& Border() { return *game->Gun()->GunMovement()->m_border; }
    static float Wrapped(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

    Shop* shop = nullptr;
};

TEST_F(ShopSkinTest, EachMovementStyleIsOfferedAndMovesTheMatchGunItsOwnWay) {
    for (TypeMoving style :
         {TypeMoving::Normal, TypeMoving::MovingRotate, TypeMoving::AutoRotate, TypeMoving::PunchScale}) {
        SCOPED_TRACE(std::string(TypeMovingName(style)));
        const int index = ChooseGun(style);
        ASSERT_GE(index, 0) << "no gun moves this way";
        const ShopGunItem& item = shop->gunShopData.items[static_cast<std::size_t>(index)];
        EXPECT_EQ(game->gun, &item);
        EXPECT_EQ(game->Gun()->m_gunBorder->GetSprite().name, item.player.name);
        EXPECT_EQ(game->Gun()->m_gunCenter->GetSprite().name, item.target_center.name);

        game->Gun()->GunMovement()->SetPositionX({1.25f, 0, 0});
        Step(18);  // 0.3 s
        const float angle = Wrapped(Border().LocalEulerAngles().z);
        const float scale = Border().LocalScale().x;
        switch (style) {
            case TypeMoving::Normal:
                EXPECT_NEAR(angle, 0, 1e-3);
                EXPECT_NEAR(scale, 1, 1e-3);
                break;
            case TypeMoving::MovingRotate:  // turns with the position: -90 degrees at x 1.25
                EXPECT_NEAR(angle, 270, 1);
                break;
            case TypeMoving::AutoRotate:  // a quarter turn every 0.3 s, wherever it is
                EXPECT_NEAR(angle, 90, 1);
                break;
            case TypeMoving::PunchScale:  // the border pulses
                EXPECT_NEAR(scale, 1.3f, 0.02f);
                break;
        }
        game->Gun()->GunMovement()->SetPositionX({0, 0, 0});
    }
}

TEST_F(ShopSkinTest, AChosenTileIsWhatTheBeatsWearAndItsEffectPlaysOnHits) {
    constexpr int kTile = 3;
    Profile::SetTileUnlocked(kTile, true);
    shop->SelectTileCell(kTile);
    const ShopTileItem& tile = shop->tileShopData.items[kTile];
    ASSERT_EQ(game->tile, &tile);
    ASSERT_NE(tile.effect.name, shop->tileShopData.items[0].effect.name);
    EXPECT_NE(ObjectPooler::I().GetParentObject(tile.effect.name), nullptr);

    Load(Mode::Normal, EvenChart(4));
    PressPrompt();
    // Beats wear the tile (one in four may take the triangle variant instead).
    GameObject* beats = ObjectPooler::I().GetParentObject(Profile::m_poolGunBeat);
    ASSERT_NE(beats, nullptr);
    bool woreTile = false;
    ASSERT_TRUE(PlayUntil(Pattern("P"), [&] {
        for (Transform* copy : beats->GetTransform().Children()) {
            const auto* beat = copy->GetGameObject().GetComponent<GunBeat>();
            if (beat && copy->GetGameObject().ActiveInHierarchy())
                woreTile = woreTile || beat->m_renderer->GetSprite().name == tile.icon.name;
        }
        return game->Stats().perfect >= 4;
    }));
    EXPECT_TRUE(woreTile);
    // The pool's "Effect" entry is the tile's own effect, and a hit took a copy of it.
    GameObject* holder = ObjectPooler::I().GetParentObject(tile.effect.name);
    ASSERT_NE(holder, nullptr);
    bool effectShown = false;
    for (Transform* copy : holder->GetTransform().Children())
        effectShown = effectShown || copy->GetGameObject().ActiveInHierarchy();
    EXPECT_TRUE(effectShown);
}

}  // namespace
}  // namespace bf::test
