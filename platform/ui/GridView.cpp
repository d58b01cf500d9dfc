/*
 * Lays out a scrolling grid with a small pool of cell objects. Layout changes, scrolling and new
 * item counts lead to Layout, which creates slots as needed, works out the first row from m_scroll
 * and gives slot k the item k places after that row's first. The scroll is clamped to
 * 0..MaxScroll() before it is stored. Until the object has a RectTransform and a cell template,
 * Layout does nothing.
 */
#include "platform/ui/GridView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace bf {

float GetAlignment(GridAlignment alignment) {
    switch (alignment) {
        case GridAlignment::Upper:
            return 0;
        case GridAlignment::Middle:
            return 0.5f;
        case GridAlignment::Lower:
            return 1;
    }
    return 0;
}

// ---- layout

void GridViewBase::SetCellsPerRow(int count) {
    // At least 1, because rows and columns are found by dividing by this.
    m_cellsPerRow = std::max(1, count);
    ClearSlots();
    Relayout();
}
void GridViewBase::SetCellSize(Vec2 size) {
    m_cellSize = size;
    Relayout();
}
void GridViewBase::SetPaddingTop(float padding) {
    m_paddingTop = padding;
    Relayout();
}
void GridViewBase::SetPaddingBottom(float padding) {
    m_paddingBottom = padding;
    Relayout();
}
void GridViewBase::SetSpacingX(float spacing) {
    m_spacingX = spacing;
    Relayout();
}
void GridViewBase::SetSpacingY(float spacing) {
    m_spacingY = spacing;
    Relayout();
}

void GridViewBase::SetupCellTemplate(Template cell) {
    m_cellTemplate = std::move(cell);
    ClearSlots();
    Relayout();
}

RectTransform* GridViewBase::Viewport() const {
    return GetGameObject().GetComponent<RectTransform>();
}

float GridViewBase::RowHeight() const {
    return m_cellSize.y + m_spacingY;
}

int GridViewBase::RowCount() const {
    // Rounds up: 10 items at 4 per row give (10 + 3) / 4 = 3 rows.
    return (m_itemCount + m_cellsPerRow - 1) / m_cellsPerRow;
}

float GridViewBase::ContentHeight() const {
    const int rows = RowCount();
    // The last row has no gap below it: 3 rows of height 100 with spacing 10 take 3 * 110 - 10 =
    // 320.
    const float cells = rows > 0 ? static_cast<float>(rows) * RowHeight() - m_spacingY : 0;
    return m_paddingTop + cells + m_paddingBottom;
}

float GridViewBase::MaxScroll() const {
    const RectTransform* view = Viewport();
    const float height = view ? view->Size().y : 0;
    return std::max(0.0f, ContentHeight() - height);
}

float GridViewBase::ScrollPositionOf(int index, float alignment) const {
    const RectTransform* view = Viewport();
    const float height = view ? view->Size().y : 0;
    const int row = std::clamp(index, 0, std::max(0, m_itemCount - 1)) / m_cellsPerRow;
    // With a 400-high viewport and 100-high cells, the centre is aimed at 50 for alignment 0, 200
    // for 0.5 and 350 for 1, so the cell sits flush with the top or bottom edge at the extremes.
    const float centre = m_paddingTop + static_cast<float>(row) * RowHeight() + m_cellSize.y / 2;
    // The cell's centre at the alignment point, the cell kept whole inside the viewport at the edges.
    const float at = alignment * height + (0.5f - alignment) * m_cellSize.y;
    return std::clamp(centre - at, 0.0f, MaxScroll());
}

void GridViewBase::SetScrollPosition(float position) {
    const float clamped = std::clamp(position, 0.0f, MaxScroll());
    if (clamped == m_scroll) return;
    m_scroll = clamped;
    Layout(false);
}

void GridViewBase::SetItemCount(int count) {
    m_itemCount = std::max(0, count);
    // A smaller count can shorten the content, so the old scroll is pulled back into range, which
    // needs m_itemCount set first.
    m_scroll = std::clamp(m_scroll, 0.0f, MaxScroll());
    Layout(true);
}

void GridViewBase::Refresh() {
    Layout(true);
}

void GridViewBase::Relayout() {
    m_scroll = std::clamp(m_scroll, 0.0f, MaxScroll());
    Layout(true);
}

void GridViewBase::ClearSlots() {
    for (Slot& slot : m_slots)
        if (slot.object) Destroy(*slot.object);
    m_slots.clear();
}

void GridViewBase::Layout(bool rebind) {
    RectTransform* view = Viewport();
    if (!view || !m_cellTemplate) return;
    const Vec2 viewSize = view->Size();
    // Kept at 1 or more so that the divisions below never meet a zero.
    const float rowHeight = std::max(1.0f, RowHeight());
    // Enough rows to cover the viewport at any scroll, plus the one entering.
    const int visibleRows = static_cast<int>(std::ceil(viewSize.y / rowHeight)) + 1;
    // The pool only grows here; spare slots are hidden below once their index passes the last
    // item.
    const int wanted = std::min(m_itemCount, visibleRows * m_cellsPerRow);
    while (static_cast<int>(m_slots.size()) < wanted) {
        GameObject& cell = Instantiate(m_cellTemplate, &GetTransform());
        // The index -1 matches no item, so UpdateCell runs the first time the slot is shown.
        m_slots.push_back({&cell, -1});
        InitializeCell(cell);
    }

    // Adding the spacing skips a row once its cells have left the top, without waiting for the gap
    // under them. With cells 90 high, spacing 10, no padding and scroll 95, (95 + 10) / 100 floors
    // to row 1, as row 0 ended at 90.
    const int firstRow =
        std::max(0, static_cast<int>(std::floor((m_scroll - m_paddingTop + m_spacingY) / rowHeight)));
    const float rowWidth =
        static_cast<float>(m_cellsPerRow) * m_cellSize.x + static_cast<float>(m_cellsPerRow - 1) * m_spacingX;
    const float left = (viewSize.x - rowWidth) / 2;
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        Slot& slot = m_slots[k];
        const int index = firstRow * m_cellsPerRow + static_cast<int>(k);
        const int row = index / m_cellsPerRow, column = index % m_cellsPerRow;
        const float top = m_paddingTop + static_cast<float>(row) * rowHeight - m_scroll;
        const float centreY = top + m_cellSize.y / 2;
        // A cell whose centre is outside the viewport is switched off rather than drawn over its edges.
        const bool shown = index < m_itemCount && centreY >= 0 && centreY <= viewSize.y;
        slot.object->SetActive(shown);
        if (!shown) continue;
        if (rebind || slot.index != index) {
            slot.index = index;
            UpdateCell(*slot.object, index);
        }
        auto* rect = slot.object->GetComponent<RectTransform>();
        // Measured from the viewport's top left corner to the cell's centre, with y negative going
        // down, to match the anchors and pivot set below.
        const Vec2 local{left + static_cast<float>(column) * (m_cellSize.x + m_spacingX) + m_cellSize.x / 2,
                         -centreY};
        if (rect) {
            rect->SetAnchors({0, 1}, {0, 1});
            rect->SetPivot({0.5f, 0.5f});
            rect->SetSizeDelta(m_cellSize);
            rect->SetAnchoredPosition(local);
        }
        PlaceCell(*slot.object, viewSize.y > 0 ? centreY / viewSize.y : 0, local);
    }
}

GameObject* GridViewBase::CellObject(int index) const {
    // A hidden slot keeps its last index, so the active check is needed to rule it out.
    for (const Slot& slot : m_slots)
        if (slot.index == index && slot.object && slot.object->ActiveSelf()) return slot.object;
    return nullptr;
}

// ---- scroll

void GridViewBase::ScrollTo(int index, float duration, Ease ease, GridAlignment alignment) {
    m_scrollTween.Kill();
    const float end = ScrollPositionOf(index, GetAlignment(alignment));
    if (duration <= 0) return SetScrollPosition(end);
    Ref<GridViewBase> self(this);
    // The callbacks go through a Ref, so a step after the grid has gone does nothing. The end is
    // fixed when the tween starts, but SetScrollPosition still clamps each step.
    m_scrollTween = Tween::Float([self] { return self ? self->m_scroll : 0.0f; },
                                 [self](float v) {
                                     if (self) self->SetScrollPosition(v);
                                 },
                                 end, duration)
                        .SetEase(ease)
                        .SetTarget(this, [self] { return self.Get() != nullptr; });
}

void GridViewBase::JumpTo(int index, GridAlignment alignment) {
    m_scrollTween.Kill();
    SetScrollPosition(ScrollPositionOf(index, GetAlignment(alignment)));
}

void GridViewBase::OnBeginDrag(const PointerEventData&) {
    m_scrollTween.Kill();
}

void GridViewBase::OnDrag(const PointerEventData& data) {
    const RectTransform* view = Viewport();
    const Canvas* canvas = view ? view->GetCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    // Converts screen pixels to canvas units: a delta of 30 pixels at scale 2 moves the scroll by
    // 15.
    if (scale > 0) SetScrollPosition(m_scroll + data.delta.y / scale);
}

void GridViewBase::OnEndDrag(const PointerEventData&) {}

void GridViewBase::OnScroll(const PointerEventData& data) {
    m_scrollTween.Kill();
    // Half a row per unit of scroll; a positive delta moves towards the top.
    SetScrollPosition(m_scroll - data.scrollDelta * RowHeight() * 0.5f);
}

void GridViewBase::OnEnable() {
    Layout(false);
}

void GridViewBase::OnDestroy() {
    m_scrollTween.Kill();
    m_slots.clear();  // the cells are children, destroyed with the grid
}

}  // namespace bf
