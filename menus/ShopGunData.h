// ShopGunData: every gun skin of the shop; an item's index is its identity in the profile.
#pragma once

#include <vector>

#include "foundation/ShopGunItem.h"

namespace bf {

struct ShopGunData {
    std::vector<ShopGunItem> items;

    // The items not unlocked yet, in index order (pointers into items).
    std::vector<const ShopGunItem*> GetNotUnlockItems() const;
    // The index of that very item, -1 when it is not one of items.
    int GetIndex(const ShopGunItem* item) const;
};

}  // namespace bf
