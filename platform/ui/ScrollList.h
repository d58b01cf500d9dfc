// ScrollList: a vertical list of any number of items that makes only the cells a screenful needs and reuses
// them while scrolling, so a list of 10,000 items costs what one screen of them costs. The owner builds the
// cells from a template and fills them through three callbacks: once when a cell is made, whenever a cell is
// given an item, and every layout with the cell's place in the viewport. Items are laid out from the top in
// lines of `Columns` cells (1 for a list, more for a grid) after the head padding, with spacing between
// lines.
//
// The list scrolls with the mouse wheel, by dragging (a drag that starts on a button inside a cell scrolls
// too and cancels that button's click) and by flinging: a released drag keeps its speed and slows down; past
// an end the content follows the finger at half speed and springs back when released. A RectMask on the same
// object keeps the cells inside the viewport.
#pragma once

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class GameObject;
class RectTransform;

class ScrollList : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Template cellTemplate;
    std::function<void(GameObject& cell)> onCellCreated;
    std::function<void(GameObject& cell, int index)> onCellUpdate;
    // After the list has placed the cell: its position from the viewport's top (0) to bottom (1) and its
    // anchored position, which the callback may change.
    std::function<void(GameObject& cell, float normalizedPosition, Vec2 localPosition)> onCellPosition;

    float decelerationRate = 0.135f;  // share of the fling speed kept after one second
    float wheelLines = 1;             // lines scrolled per wheel step

    int ItemCount() const { return m_count; }
    // Replaces the items: every cell gets its item again; the scroll position is kept within the new end.
    void SetItemCount(int count);
    // Every visible cell updates its content again.
    void Refresh();
    // Places the cells again (after a size, padding or spacing change).
    void Relayout();

    float CellSize() const { return m_cellSize; }
    void SetCellSize(float size);
    float PaddingHead() const { return m_paddingHead; }
    void SetPaddingHead(float padding);
    float PaddingTail() const { return m_paddingTail; }
    void SetPaddingTail(float padding);
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    // Canvas units scrolled from the top; 0..MaxScroll() at rest.
    float ScrollPosition() const { return m_scroll; }
    void SetScrollPosition(float position);
    float MaxScroll() const;
    float Velocity() const { return m_velocity; }
    bool IsDragging() const { return m_dragging; }

    // Brings item `index` to `alignment` of the viewport (0 top, 0.5 middle, 1 bottom), within the ends.
    void JumpTo(int index, float alignment);
    Tween ScrollTo(int index, float duration, Ease ease, float alignment);
    float ScrollPositionFor(int index, float alignment) const;

    // Cells made so far (the pool), and the cell showing an item (nullptr when it is not on screen).
    int CellCount() const { return static_cast<int>(m_cells.size()); }
    GameObject* CellFor(int index) const;
    // Item index of a cell of this list, or -1 when it shows none.
    int IndexOf(const GameObject& cell) const;
    // The items with a cell at the current scroll position: [first, end), empty when there are none.
    std::pair<int, int> ShownItems() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

  protected:
    void OnUpdate() override;
    void OnLateUpdate() override;

  private:
    struct Cell {
        GameObject* object = nullptr;  // a child of the list: lives as long as it
        RectTransform* rect = nullptr;
        int index = -1;
    };

    RectTransform& Viewport() const;
    float ViewportHeight() const;
    float LineStride() const { return m_cellSize + m_spacing; }
    float ContentHeight() const;
    void StopMotion();
    // Gives every visible item a cell (making cells as needed), hides the rest and places them.
    void UpdateCells(bool refreshAll);

    std::vector<Cell> m_cells;
    int m_count = 0;
    float m_cellSize = 100;
    float m_paddingHead = 0;
    float m_paddingTail = 0;
    float m_spacing = 0;
    int m_columns = 1;
    float m_scroll = 0;
    float m_velocity = 0;   // canvas units per second, positive toward the end
    float m_dragMoved = 0;  // drag movement gathered since the last update
    bool m_dragging = false;
    Tween m_scrollTween;
};

}  // namespace bf
