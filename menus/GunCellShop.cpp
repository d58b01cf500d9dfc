/*
 * Fills a gun's shop cell with its centre and border pictures, turning both pictures' effects on
 * while the gun is locked.
 */
#include "menus/GunCellShop.h"

#include "menus/ShopCellLook.h"
#include "platform/ui/UIEffect.h"

namespace bf {

using namespace shopcell;

void GunCellShop::ShowPictures(const ShopGunItem& item, bool unlocked) {
    ShowPicture(m_iconCenter, item.iconCenter);
    ShowPicture(m_iconBorder, item.iconBorder);
    SetOn(m_uiEffectBorder, !unlocked);
    SetOn(m_uiEffectCenter, !unlocked);
}

}  // namespace bf
