// Shop: the gun and tile skins and the selected one of each, which dress a match.
#pragma once

#include <vector>

#include "foundation/ShopGunItem.h"
#include "foundation/ShopTileItem.h"
#include "foundation/UIBase.h"

namespace bf {

class Shop : public UIBase {
  public:
    std::vector<ShopGunItem> guns;    // scene
    std::vector<ShopTileItem> tiles;  // scene

    // The selected skin (the profile's selection when it is in range, else the first), or nullptr when the
    // scene gave none.
    ShopGunItem* GetGunSelected();
    ShopTileItem* GetTileSelected();

    void Show() override {}
    void Hide() override {}
    void Back() override {}
};

}  // namespace bf
