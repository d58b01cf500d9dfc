/*
 * Draws one shop tile and reacts to its press. UpdateContent works out whether the tile is
 * unlocked and whether it is chosen, and those two flags drive the background, outline, tick and
 * effects. A press calls the handler in the shared context, then picks a sound.
 */
#include "menus/TileCellShop.h"

#include "foundation/Profile.h"
#include "menus/ShopCellLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIEffect.h"
#include "platform/ui/UIShiny.h"

namespace bf {

using namespace shopcell;

void TileCellShop::Initialize() {
    if (button) m_click = button->onClick.Subscribe([this] { OnClicked(); });
}

void TileCellShop::OnClicked() {
    if (Context() && Context()->OnCellClicked) Context()->OnCellClicked(Index());
    // Tile 0 counts as unlocked whatever the profile says. The flag is read after the handler has
    // run, so a tile unlocked by the handler gets the selected sound.
    const bool locked = !Profile::GetTileUnlocked(Index()) && Index() != 0;
    Play(locked ? m_soundNotUnlock : m_soundSelectedUnlocked);
}

void TileCellShop::UpdateContent(const ShopTileItem& item) {
    ShowPicture(m_icon, item.icon);
    const bool unlocked = Profile::GetTileUnlocked(Index()) || Index() == 0 || UnlockAll();
    // A locked tile is not drawn as chosen even when SelectedIndex points at it.
    const bool chosen = unlocked && Context() && Index() == Context()->SelectedIndex;
    ShowBackground(image, unlocked, chosen, kChosenAlpha, kOtherAlpha, m_sprUnlocked, m_sprLock);
    SetShown(m_outline, chosen);
    SetShown(iconSelected, chosen);
    SetOn(m_uiEffect, !unlocked);
    SetOn(m_uiShiny, chosen);
}

void TileCellShop::UpdatePosition(float normalizedPosition, Vec2 localPosition) {
    Sway(*this, normalizedPosition, localPosition);
}

}  // namespace bf
