// ShopArt: the skins of the shop, drawn by code — eight guns (a ring of its own shape and colour with its own
// aiming marker, two for each movement style) and eight tiles (a beat picture of its own shape with a hit
// effect of its own colours and motion) — and the pictures of the shop's cells. The first gun and tile are
// the match's default look.
#pragma once

#include <vector>

#include "foundation/ShopGunItem.h"
#include "foundation/ShopTileItem.h"
#include "platform/render/Sprite.h"

namespace bf {

class ShopArt {
  public:
    static std::vector<ShopGunItem> Guns();
    static std::vector<ShopTileItem> Tiles();

    static const Sprite& CellUnlocked();  // a cell's background, nine-sliced, white where tinted
    static const Sprite& CellLocked();    // the same behind a lock pattern
    static const Sprite& Outline();       // the chosen cell's glowing rim
    static const Sprite& Tick();          // the chosen mark
    static const Sprite& Lock();          // the padlock over a locked cell
    static const Sprite& Dice();          // the random-unlock button's icon
    static const Sprite& Video();         // the rewarded-video button's icon
};

}  // namespace bf
