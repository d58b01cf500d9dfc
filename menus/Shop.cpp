#include "menus/Shop.h"

#include "foundation/Profile.h"

namespace bf {

namespace {
template <class T>
T* Selected(std::vector<T>& items, int index) {
    if (items.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(items.size())) index = 0;
    return &items[static_cast<std::size_t>(index)];
}
}  // namespace

ShopGunItem* Shop::GetGunSelected() {
    return Selected(guns, Profile::GetCurrentGunSelected());
}
ShopTileItem* Shop::GetTileSelected() {
    return Selected(tiles, Profile::GetCurrentTileSelected());
}

}  // namespace bf
