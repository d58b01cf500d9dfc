/*
 * Feeds the ScrollList on the same object from a vector of item pointers. Creation installs the
 * callbacks through which a new cell gets the shared context, an updated cell its index and item,
 * and a moved cell its position. Later changes only hand the list a count or ask it to refresh,
 * and the callbacks bring the content into the rows. Jumping and scrolling both select the item
 * before moving to it.
 */
#include "menus/SongScrollView.h"

#include <stdexcept>

#include "menus/ItemData.h"
#include "menus/RowUISong.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ScrollList.h"

namespace bf {

// Looks the component up on each call and throws when it is absent, so callers use the reference
// without a null check.
ScrollList& SongScrollView::List() const {
    auto* list = GetComponent<ScrollList>();
    if (!list) throw std::logic_error("SongScrollView needs a ScrollList on its object");
    return *list;
}

void SongScrollView::OnCreate() {
    ScrollList& list = List();
    list.onCellCreated = [this](GameObject& cell) {
        if (auto* row = cell.GetComponent<RowUISong>()) {
            // Set before Initialize so the row can use it there. It points at this view's member,
            // so handlers and selections set later reach existing rows without rebinding.
            row->m_context = &m_context;
            row->Initialize();
        }
    };
    list.onCellUpdate = [this](GameObject& cell, int index) {
        auto* row = cell.GetComponent<RowUISong>();
        // An index outside m_list leaves the cell as it was instead of reading past the vector.
        if (!row || index < 0 || index >= DataCount()) return;
        row->m_index = index;
        row->UpdateContent(*m_list[index]);
    };
    list.onCellPosition = [](GameObject& cell, float normalized, Vec2 local) {
        if (auto* row = cell.GetComponent<RowUISong>()) row->UpdatePosition(normalized, local);
    };
    list.SetCellSize(cellSize);
}

void SongScrollView::UpdateData(const std::vector<ItemData*>& items) {
    // Stored before the count is passed on, so a cell update raised by SetItemCount would already
    // read the new items.
    m_list = items;
    List().SetItemCount(DataCount());
}

void SongScrollView::UpdateSelection(int index) {
    // Selecting the same index does not refresh; when only an item's contents changed, call
    // RefreshInfo.
    if (m_context.SelectedIndex == index) return;
    m_context.SelectedIndex = index;
    RefreshInfo();
}

void SongScrollView::RefreshInfo() {
    List().Refresh();
}

float SongScrollView::GetAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Upper:
            return 0;
        case Alignment::Middle:
            return 0.5f;
        case Alignment::Lower:
            return 1;
    }
    // Reached only by a value outside the enum, such as one from a cast, which is treated as
    // Middle.
    return 0.5f;
}

void SongScrollView::JumpTo(int index, Alignment alignment) {
    UpdateSelection(index);
    List().JumpTo(index, GetAlignment(alignment));
}

void SongScrollView::ScrollTo(int index, float duration, Ease ease, Alignment alignment) {
    UpdateSelection(index);
    List().ScrollTo(index, duration, ease, GetAlignment(alignment));
}

float SongScrollView::PaddingTop() const {
    return List().PaddingHead();
}
void SongScrollView::SetPaddingTop(float padding) {
    List().SetPaddingHead(padding);
}
float SongScrollView::PaddingBottom() const {
    return List().PaddingTail();
}
void SongScrollView::SetPaddingBottom(float padding) {
    List().SetPaddingTail(padding);
}
float SongScrollView::Spacing() const {
    return List().Spacing();
}
void SongScrollView::SetSpacing(float spacing) {
    List().SetSpacing(spacing);
}

ItemData* SongScrollView::Item(int index) const {
    return index >= 0 && index < DataCount() ? m_list[index] : nullptr;
}

RowUISong* SongScrollView::RowFor(int index) const {
    GameObject* cell = List().CellFor(index);
    return cell ? cell->GetComponent<RowUISong>() : nullptr;
}

}  // namespace bf
