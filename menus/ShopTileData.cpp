/*
 * Walks the tile skins in order, keeps pointers to those still locked in the profile, and maps a
 * pointer back to its position; a copied item matches no address and gives -1.
 */
#include "menus/ShopTileData.h"

#include "foundation/Profile.h"

namespace bf {

std::vector<const ShopTileItem*> ShopTileData::GetNotUnlockItems() const {
    std::vector<const ShopTileItem*> locked;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!Profile::GetTileUnlocked(static_cast<int>(i))) locked.push_back(&items[i]);
    return locked;
}

int ShopTileData::GetIndex(const ShopTileItem* item) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (&items[i] == item) return static_cast<int>(i);
    return -1;
}

}  // namespace bf
