/*
 * Derives the look of one gun cell from the saved unlocks and the selection the grid shares
 * through Context, and hands a press back to the grid.
 */
#include "menus/GunCellShop.h"

#include "foundation/Profile.h"
#include "menus/ShopCellLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIEffect.h"
#include "platform/ui/UIShiny.h"

namespace bf {

using namespace shopcell;

void GunCellShop::Initialize() {
    if (button) m_click = button->onClick.Subscribe([this] { OnClicked(); });
}

void GunCellShop::OnClicked() {
    if (Context() && Context()->OnCellClicked) Context()->OnCellClicked(Index());
    // Read after the handler has run, so the sound follows any unlock the handler saved. Gun 0
    // counts as owned whatever the profile says.
    const bool locked = !Profile::GetGunUnlocked(Index()) && Index() != 0 && !UnlockAll();
    Play(locked ? m_soundNotUnlock : m_soundSelectedUnlocked);
}

void GunCellShop::UpdateContent(const ShopGunItem& item) {
    ShowPicture(m_iconCenter, item.iconCenter);
    ShowPicture(m_iconBorder, item.iconBorder);
    const bool unlocked = Profile::GetGunUnlocked(Index()) || Index() == 0;
    // A locked gun is not drawn as chosen, even when its index is the selected one.
    const bool chosen = unlocked && Context() && Index() == Context()->SelectedIndex;
    ShowBackground(image, unlocked, chosen, kChosenAlpha, kOtherAlpha, m_sprUnlocked, m_sprLock);
    SetShown(m_outline, chosen);
    SetShown(iconSelected, chosen);
    SetOn(m_uiEffectBorder, !unlocked);
    SetOn(m_uiEffectCenter, !unlocked);
    SetOn(m_uiShiny, chosen);
}

void GunCellShop::UpdatePosition(float normalizedPosition, Vec2 localPosition) {
    Sway(*this, normalizedPosition, localPosition);
}

}  // namespace bf
