// TileCellShop: the shop cell of a tile: its picture with its greyscale effect.
#pragma once

#include "foundation/ShopTileItem.h"
#include "menus/ShopCell.h"

namespace bf {

class Image;
class UIEffect;

class TileCellShop : public ShopCell<ShopTileItem> {
  public:
    static constexpr float kChosenAlpha = 1.0f;

    // ---- scene
    Image* m_icon = nullptr;
    UIEffect* m_uiEffect = nullptr;

  protected:
    void ShowPictures(const ShopTileItem& item, bool unlocked) override;
    float ChosenAlpha() const override { return kChosenAlpha; }
};

}  // namespace bf
