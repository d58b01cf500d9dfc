/*
 * Lists the gun skins the profile reports as locked and turns such a pointer back into its index
 * by comparing addresses, so items must not reallocate between the two calls.
 */
#include "menus/ShopGunData.h"

#include "foundation/Profile.h"

namespace bf {

std::vector<const ShopGunItem*> ShopGunData::GetNotUnlockItems() const {
    std::vector<const ShopGunItem*> locked;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!Profile::GetGunUnlocked(static_cast<int>(i))) locked.push_back(&items[i]);
    return locked;
}

int ShopGunData::GetIndex(const ShopGunItem* item) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (&items[i] == item) return static_cast<int>(i);
    return -1;
}

}  // namespace bf
