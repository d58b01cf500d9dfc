// GunCellShop: the shop cell of a gun: its border and centre pictures, each with its greyscale effect.
#pragma once

#include "foundation/ShopGunItem.h"
#include "menus/ShopCell.h"

namespace bf {

class Image;
class UIEffect;

class GunCellShop : public ShopCell<ShopGunItem> {
  public:
    static constexpr float kChosenAlpha = 0.8f;

    // ---- scene
    Image* m_iconCenter = nullptr;
    Image* m_iconBorder = nullptr;
    UIEffect* m_uiEffectBorder = nullptr;
    UIEffect* m_uiEffectCenter = nullptr;

  protected:
    void ShowPictures(const ShopGunItem& item, bool unlocked) override;
    float ChosenAlpha() const override { return kChosenAlpha; }
};

}  // namespace bf
