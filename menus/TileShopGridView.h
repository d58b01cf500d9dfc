// TileShopGridView: the shop's grid of tiles, four cells a row: it keeps the selected index in its context
// and hands cell presses to the shop.
#pragma once

#include <functional>

#include "foundation/ShopTileItem.h"
#include "menus/Context.h"
#include "menus/TileCellShop.h"
#include "platform/ui/GridView.h"

namespace bf {

class TileShopGridView : public GridView<ShopTileItem, TileCellShop, Context> {
  public:
    // Selects index and shows it; selecting the selected item again changes nothing.
    void UpdateSelection(int index);
    void OnCellClicked(std::function<void(int)> callback);
    // Select the item, then scroll (or jump) to it.
    void ScrollTo(int index, float duration, Ease ease, GridAlignment alignment);
    void JumpTo(int index, GridAlignment alignment);
};

}  // namespace bf
