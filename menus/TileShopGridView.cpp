/*
 * Stores the selection in the cells' context and refreshes them when it changes; movement is left
 * to the base grid.
 */
#include "menus/TileShopGridView.h"

namespace bf {

void TileShopGridView::UpdateSelection(int index) {
    if (Context.SelectedIndex == index) return;
    Context.SelectedIndex = index;
    Refresh();
}

void TileShopGridView::OnCellClicked(std::function<void(int)> callback) {
    Context.OnCellClicked = std::move(callback);
}

void TileShopGridView::ScrollTo(int index, float duration, Ease ease, GridAlignment alignment) {
    UpdateSelection(index);
    // The qualification matters: this class's ScrollTo hides the base one, so a plain call would
    // recurse endlessly.
    GridViewBase::ScrollTo(index, duration, ease, alignment);
}

void TileShopGridView::JumpTo(int index, GridAlignment alignment) {
    UpdateSelection(index);
    GridViewBase::JumpTo(index, alignment);
}

}  // namespace bf
