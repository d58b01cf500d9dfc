#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace bf {

namespace {
constexpr float kStopSpeed = 1;         // canvas units per second below which a fling stops
constexpr float kSpringRate = 14;       // how fast content past an end returns, per second
constexpr float kOverscrollDrag = 0.5;  // share of the finger's movement followed past an end
}  // namespace

RectTransform& ScrollList::Viewport() const {
    auto* rect = GetComponent<RectTransform>();
    // A list is a UI element; one without a rectangle is a wiring fault.
    if (!rect) throw std::logic_error("ScrollList needs a RectTransform on its object");
    return *rect;
}

float ScrollList::ViewportHeight() const {
    return Viewport().Size().y;
}

float ScrollList::ContentHeight() const {
    const int lines = (m_count + m_columns - 1) / m_columns;
    const float body = lines > 0 ? lines * m_cellSize + (lines - 1) * m_spacing : 0;
    return m_paddingHead + body + m_paddingTail;
}

float ScrollList::MaxScroll() const {
    return std::max(0.0f, ContentHeight() - ViewportHeight());
}

void ScrollList::SetItemCount(int count) {
    m_count = std::max(0, count);
    m_scroll = std::clamp(m_scroll, 0.0f, MaxScroll());
    UpdateCells(true);
}

void ScrollList::Refresh() {
    UpdateCells(true);
}

void ScrollList::Relayout() {
    UpdateCells(false);
}

void ScrollList::SetCellSize(float size) {
    m_cellSize = std::max(1.0f, size);
    UpdateCells(false);
}

void ScrollList::SetPaddingHead(float padding) {
    m_paddingHead = padding;
    UpdateCells(false);
}

void ScrollList::SetPaddingTail(float padding) {
    m_paddingTail = padding;
    UpdateCells(false);
}

void ScrollList::SetSpacing(float spacing) {
    m_spacing = spacing;
    UpdateCells(false);
}

void ScrollList::SetColumns(int columns) {
    m_columns = std::max(1, columns);
    // Every cell's column may change, so the pool is rebuilt from what is there.
    for (Cell& cell : m_cells) cell.index = -1;
    UpdateCells(true);
}

void ScrollList::SetScrollPosition(float position) {
    m_scroll = position;
    UpdateCells(false);
}

float ScrollList::ScrollPositionFor(int index, float alignment) const {
    const int line = std::max(0, index) / m_columns;
    const float top = m_paddingHead + line * LineStride();
    const float position = top - alignment * (ViewportHeight() - m_cellSize);
    return std::clamp(position, 0.0f, MaxScroll());
}

void ScrollList::JumpTo(int index, float alignment) {
    StopMotion();
    SetScrollPosition(ScrollPositionFor(index, alignment));
}

Tween ScrollList::ScrollTo(int index, float duration, Ease ease, float alignment) {
    StopMotion();
    Ref<ScrollList> ref(*this);
    m_scrollTween =
        Tween::Float([ref] { return ref->m_scroll; }, [ref](float v) { ref->SetScrollPosition(v); },
                     ScrollPositionFor(index, alignment), duration)
            .SetEase(ease)
            .SetTarget(this, [ref] { return ref.Get() != nullptr; });
    return m_scrollTween;
}

GameObject* ScrollList::CellFor(int index) const {
    for (const Cell& cell : m_cells) {
        if (cell.index == index && index >= 0) return cell.object;
    }
    return nullptr;
}

int ScrollList::IndexOf(const GameObject& cell) const {
    for (const Cell& c : m_cells) {
        if (c.object == &cell) return c.index;
    }
    return -1;
}

void ScrollList::StopMotion() {
    m_velocity = 0;
    m_scrollTween.Kill();
}

void ScrollList::OnPointerDown(const PointerEventData&) {
    // A touch catches a flinging list, as a finger on a spinning wheel would.
    StopMotion();
}

void ScrollList::OnBeginDrag(const PointerEventData&) {
    StopMotion();
    m_dragging = true;
    m_dragMoved = 0;
}

void ScrollList::OnDrag(const PointerEventData& data) {
    // Screen pixels to canvas units through the viewport's drawn size, so scaled screens scroll 1:1.
    const Rect screen = Viewport().ScreenRect();
    const float height = ViewportHeight();
    if (screen.h <= 0 || height <= 0) return;
    float moved = data.delta.y * height / screen.h;  // y up: a finger moving up brings later items in
    if (m_scroll < 0 || m_scroll > MaxScroll()) moved *= kOverscrollDrag;
    m_dragMoved += moved;
    SetScrollPosition(m_scroll + moved);
}

void ScrollList::OnEndDrag(const PointerEventData&) {
    m_dragging = false;
}

void ScrollList::OnScroll(const PointerEventData& data) {
    StopMotion();
    // A wheel turned away from the user (positive steps) goes back toward the top.
    const float target = m_scroll - data.scrollDelta * wheelLines * LineStride();
    SetScrollPosition(std::clamp(target, 0.0f, MaxScroll()));
}

void ScrollList::OnUpdate() {
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    if (m_dragging) {
        // The finger's speed over the last frames, smoothed so one jittery frame does not decide a fling.
        m_velocity = Lerp(m_velocity, m_dragMoved / dt, 0.5f);
        m_dragMoved = 0;
        return;
    }
    if (m_scrollTween.IsActive()) return;
    const float maxScroll = MaxScroll();
    float scroll = m_scroll;
    if (m_velocity != 0) {
        scroll += m_velocity * dt;
        m_velocity *= std::pow(decelerationRate, dt);
        if (std::abs(m_velocity) < kStopSpeed) m_velocity = 0;
    }
    if (scroll < 0 || scroll > maxScroll) {
        const float end = scroll < 0 ? 0 : maxScroll;
        scroll = end + (scroll - end) * std::exp(-kSpringRate * dt);
        m_velocity *= std::exp(-kSpringRate * dt);
        if (std::abs(scroll - end) < 0.5f) {
            scroll = end;
            m_velocity = 0;
        }
    }
    if (scroll != m_scroll) SetScrollPosition(scroll);
}

void ScrollList::OnLateUpdate() {
    // The viewport may have changed size with the screen: place the cells for this frame's drawing.
    UpdateCells(false);
}

std::pair<int, int> ScrollList::ShownItems() const {
    const int pool = static_cast<int>(m_cells.size());
    if (pool == 0) return {0, 0};
    const int firstLine =
        std::max(0, static_cast<int>(std::floor((m_scroll - m_paddingHead) / LineStride())));
    const int first = std::min(m_count, firstLine * m_columns);
    return {first, std::min(m_count, first + pool)};
}

void ScrollList::UpdateCells(bool refreshAll) {
    if (!cellTemplate) return;
    const float height = ViewportHeight();
    const float stride = LineStride();
    const int visibleLines = static_cast<int>(std::ceil(std::max(height, 0.0f) / stride)) + 1;
    // Never more cells than items: a list is configured before its items and owner callbacks arrive.
    const int poolSize = std::min(visibleLines * m_columns, m_count);
    while (static_cast<int>(m_cells.size()) < poolSize) {
        GameObject& object = Instantiate(cellTemplate, &GetTransform());
        Cell cell{&object, object.GetComponent<RectTransform>(), -1};
        if (!cell.rect) throw std::logic_error("ScrollList cells need a RectTransform");
        object.SetActive(false);
        m_cells.push_back(cell);
        if (onCellCreated) onCellCreated(object);
    }
    const int pool = static_cast<int>(m_cells.size());
    if (pool == 0) return;
    const int firstLine = std::max(0, static_cast<int>(std::floor((m_scroll - m_paddingHead) / stride)));
    const int first = firstLine * m_columns;
    const int end = std::min(m_count, first + pool);
    // Consecutive indexes map to distinct slots, so a cell keeps its item while that item stays on screen.
    for (int slot = 0; slot < pool; ++slot) {
        Cell& cell = m_cells[slot];
        int index = first + ((slot - first % pool) + pool) % pool;
        if (index >= end) index = -1;
        if (index < 0) {
            if (cell.object->ActiveSelf()) cell.object->SetActive(false);
            cell.index = -1;
            continue;
        }
        if (!cell.object->ActiveSelf()) cell.object->SetActive(true);
        const int line = index / m_columns, column = index % m_columns;
        RectTransform& rect = *cell.rect;
        rect.SetAnchors({static_cast<float>(column) / m_columns, 1},
                        {static_cast<float>(column + 1) / m_columns, 1});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta({0, m_cellSize});
        const float centerFromTop = m_paddingHead + line * stride + m_cellSize / 2 - m_scroll;
        const Vec2 local{0, -centerFromTop};
        rect.SetAnchoredPosition(local);
        if (cell.index != index || refreshAll) {
            cell.index = index;
            if (onCellUpdate) onCellUpdate(*cell.object, index);
        }
        if (onCellPosition) onCellPosition(*cell.object, height > 0 ? centerFromTop / height : 0, local);
    }
}

}  // namespace bf
