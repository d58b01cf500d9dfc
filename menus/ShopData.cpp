// The two shop lists' queries; they differ only in which profile flag says unlocked.
#include "foundation/Profile.h"
#include "menus/ShopGunData.h"
#include "menus/ShopTileData.h"

namespace bf {

namespace {
// The predicate gets the position in items, not the item, because the profile flags are looked up
// by index. The result points into the vector passed in, so growing or reassigning that vector
// leaves the pointers dangling. With four items and flags set for 0 and 2, the result points to
// items 1 and 3.
template <class T, class Unlocked>
std::vector<const T*> Locked(const std::vector<T>& items, Unlocked unlocked) {
    std::vector<const T*> out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!unlocked(static_cast<int>(i))) out.push_back(&items[i]);
    return out;
}
// Compares addresses, not contents: a pointer from Locked gives its index back, while null or a
// copy of an item gives -1.
template <class T>
int IndexOf(const std::vector<T>& items, const T* item) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (&items[i] == item) return static_cast<int>(i);
    return -1;
}
}  // namespace

std::vector<const ShopGunItem*> ShopGunData::GetNotUnlockItems() const {
    return Locked(items, [](int i) { return Profile::GetGunUnlocked(i); });
}
int ShopGunData::GetIndex(const ShopGunItem* item) const {
    return IndexOf(items, item);
}

std::vector<const ShopTileItem*> ShopTileData::GetNotUnlockItems() const {
    return Locked(items, [](int i) { return Profile::GetTileUnlocked(i); });
}
int ShopTileData::GetIndex(const ShopTileItem* item) const {
    return IndexOf(items, item);
}

}  // namespace bf
