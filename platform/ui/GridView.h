// GridView: a vertically scrolling grid of items in rows of a fixed number of cells. Only the cells that can
// be on screen exist: as the grid scrolls, a row leaving one edge is handed the items entering at the other,
// so a list of any length costs a few rows of objects. A cell is built from the cell template, told once to
// initialise, then asked to show its item and to take its place whenever either changes.
//
// GridViewBase holds the layout, the scroll and the recycling; GridView<Item, Cell, Context> adds the typed
// item list and the context every cell shares.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class GameObject;
class RectTransform;

// Where the item lands in the viewport when scrolled to.
enum class GridAlignment { Upper, Middle, Lower };
float GetAlignment(GridAlignment alignment);  // 0, 0.5, 1

class GridViewBase : public Component,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
  public:
    // ---- layout (canvas units); each change lays the grid out again
    int CellsPerRow() const { return m_cellsPerRow; }
    void SetCellsPerRow(int count);
    Vec2 CellSize() const { return m_cellSize; }
    void SetCellSize(Vec2 size);
    float PaddingTop() const { return m_paddingTop; }
    void SetPaddingTop(float padding);
    float PaddingBottom() const { return m_paddingBottom; }
    void SetPaddingBottom(float padding);
    float SpacingX() const { return m_spacingX; }
    void SetSpacingX(float spacing);
    float SpacingY() const { return m_spacingY; }
    void SetSpacingY(float spacing);
    // The recipe of one cell; installing it drops the cells made from the previous one.
    void SetupCellTemplate(Template cell);

    int ItemCount() const { return m_itemCount; }
    // Canvas units scrolled from the top, within 0..MaxScroll().
    float ScrollPosition() const { return m_scroll; }
    void SetScrollPosition(float position);
    float MaxScroll() const;
    // The scroll that puts item index at the alignment's point of the viewport (0 top, 1 bottom), clamped.
    float ScrollPositionOf(int index, float alignment) const;

    // Every cell shows its item again.
    void Refresh();
    // Cells are placed and handed their items again.
    void Relayout();
    void ScrollTo(int index, float duration, Ease ease, GridAlignment alignment);
    void JumpTo(int index, GridAlignment alignment);

    // The live cell showing item index, nullptr when that item is scrolled out of view.
    GameObject* CellObject(int index) const;

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

  protected:
    void SetItemCount(int count);
    virtual void InitializeCell(GameObject& cell) = 0;
    virtual void UpdateCell(GameObject& cell, int index) = 0;
    virtual void PlaceCell(GameObject& cell, float normalizedPosition, Vec2 localPosition) = 0;

    void OnEnable() override;
    void OnDestroy() override;

  private:
    struct Slot {
        GameObject* object = nullptr;  // a child of this object, destroyed with it
        int index = -1;
    };
    RectTransform* Viewport() const;
    float RowHeight() const;
    int RowCount() const;
    float ContentHeight() const;
    void Layout(bool rebind);
    void ClearSlots();

    Template m_cellTemplate;
    std::vector<Slot> m_slots;
    int m_itemCount = 0;
    int m_cellsPerRow = 4;
    Vec2 m_cellSize{100, 100};
    float m_paddingTop = 0, m_paddingBottom = 0, m_spacingX = 0, m_spacingY = 0;
    float m_scroll = 0;
    Tween m_scrollTween;
};

// A cell of a GridView: the grid sets its index and context before each call.
template <class TItem, class TContext>
class GridCell : public Component {
  public:
    int Index() const { return m_index; }
    TContext* Context() const { return m_context; }

    virtual void Initialize() {}
    virtual void UpdateContent(const TItem& item) = 0;
    // After the grid has placed the cell at localPosition; normalizedPosition is its centre's height in the
    // viewport, 0 at the top edge and 1 at the bottom.
    virtual void UpdatePosition(float normalizedPosition, Vec2 localPosition) {
        (void)normalizedPosition;
        (void)localPosition;
    }

    int m_index = -1;
    TContext* m_context = nullptr;
};

template <class TItem, class TCell, class TContext>
class GridView : public GridViewBase {
  public:
    TContext Context;

    void UpdateContents(std::vector<TItem> items) {
        m_items = std::move(items);
        SetItemCount(static_cast<int>(m_items.size()));
    }
    const std::vector<TItem>& Items() const { return m_items; }

  protected:
    void InitializeCell(GameObject& cell) override {
        if (TCell* c = cell.GetComponent<TCell>()) {
            c->m_context = &Context;
            c->Initialize();
        }
    }
    void UpdateCell(GameObject& cell, int index) override {
        if (TCell* c = cell.GetComponent<TCell>()) {
            c->m_index = index;
            c->m_context = &Context;
            c->UpdateContent(m_items[static_cast<std::size_t>(index)]);
        }
    }
    void PlaceCell(GameObject& cell, float normalizedPosition, Vec2 localPosition) override {
        if (TCell* c = cell.GetComponent<TCell>()) c->UpdatePosition(normalizedPosition, localPosition);
    }

  private:
    std::vector<TItem> m_items;
};

}  // namespace bf
