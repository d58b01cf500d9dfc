/*
 * Fills in the shared cell template and instantiates it for guns and tiles. UpdateContent redraws
 * everything from the profile and the context's selected index, while a press only calls the
 * handler and plays a sound, so the cell stores no chosen state.
 */
#include "menus/ShopCell.h"

#include "foundation/Profile.h"
#include "menus/ShopCellLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIShiny.h"

namespace bf {

using namespace shopcell;

namespace {
// The unnamed pointer only picks the overload, so the template can pass null for it.
bool ItemUnlocked(const ShopGunItem*, int index) {
    return Profile::GetGunUnlocked(index);
}
bool ItemUnlocked(const ShopTileItem*, int index) {
    return Profile::GetTileUnlocked(index);
}
}  // namespace

template <class Item>
void ShopCell<Item>::Initialize() {
    if (button) m_click = button->onClick.Subscribe([this] { OnClicked(); });
}

template <class Item>
bool ShopCell<Item>::IsUnlocked() const {
    const int index = this->Index();
    return ItemUnlocked(static_cast<const Item*>(nullptr), index) || index == 0 || UnlockAll();
}

template <class Item>
void ShopCell<Item>::OnClicked() {
    if (this->Context() && this->Context()->OnCellClicked) this->Context()->OnCellClicked(this->Index());
    Play(IsUnlocked() ? m_soundSelectedUnlocked : m_soundNotUnlock);
}

template <class Item>
void ShopCell<Item>::UpdateContent(const Item& item) {
    const bool unlocked = IsUnlocked();
    // A locked cell is not shown as chosen even when its index is the selected one.
    const bool chosen = unlocked && this->Context() && this->Index() == this->Context()->SelectedIndex;
    ShowPictures(item, unlocked);
    ShowBackground(image, unlocked, chosen, ChosenAlpha(), kOtherAlpha, m_sprUnlocked, m_sprLock);
    SetShown(m_outline, chosen);
    SetShown(iconSelected, chosen);
    SetOn(m_uiShiny, chosen);
}

template <class Item>
void ShopCell<Item>::UpdatePosition(float normalizedPosition, Vec2 localPosition) {
    Sway(*this, normalizedPosition, localPosition);
}

// The header declares these extern, so another item type needs its own line here.
template class ShopCell<ShopGunItem>;
template class ShopCell<ShopTileItem>;

}  // namespace bf
