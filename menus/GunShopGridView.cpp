/*
 * Keeps the selected index in the Context its cells read, and makes a scroll or a jump select its
 * target before moving there.
 */
#include "menus/GunShopGridView.h"

namespace bf {

void GunShopGridView::UpdateSelection(int index) {
    // Selecting the same index again costs no refresh of the cells.
    if (Context.SelectedIndex == index) return;
    Context.SelectedIndex = index;
    Refresh();
}

void GunShopGridView::OnCellClicked(std::function<void(int)> callback) {
    Context.OnCellClicked = std::move(callback);
}

void GunShopGridView::ScrollTo(int index, float duration, Ease ease, GridAlignment alignment) {
    UpdateSelection(index);
    GridViewBase::ScrollTo(index, duration, ease, alignment);
}

void GunShopGridView::JumpTo(int index, GridAlignment alignment) {
    UpdateSelection(index);
    GridViewBase::JumpTo(index, alignment);
}

}  // namespace bf
