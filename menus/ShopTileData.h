// ShopTileData: every tile skin of the shop; an item's index is its identity in the profile.
#pragma once

#include <vector>

#include "foundation/ShopTileItem.h"

namespace bf {

struct ShopTileData {
    std::vector<ShopTileItem> items;

    // The items not unlocked yet, in index order (pointers into items).
    std::vector<const ShopTileItem*> GetNotUnlockItems() const;
    // The index of that very item, -1 when it is not one of items.
    int GetIndex(const ShopTileItem* item) const;
};

}  // namespace bf
