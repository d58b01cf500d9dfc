/*
 * Supplies the tile's part of UpdateContent: its icon, with the effect enabled only while locked.
 */
#include "menus/TileCellShop.h"

#include "menus/ShopCellLook.h"
#include "platform/ui/UIEffect.h"

namespace bf {

using namespace shopcell;

void TileCellShop::ShowPictures(const ShopTileItem& item, bool unlocked) {
    ShowPicture(m_icon, item.icon);
    SetOn(m_uiEffect, !unlocked);
}

}  // namespace bf
