// LengthResize: a marker's length handle — a bar that grows to the right of its note and whose width is the
// note's length at the timeline's scale. Dragging it sets the length; the touch area follows the bar.
#pragma once

#include "chart/Note.h"
#include "platform/core/Math.h"
#include "platform/render/Renderable.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class TouchArea;

class LengthResize : public Renderable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler {
  public:
    static constexpr float kHeight = 0.28f;

    float Speed = 2;
    float Max = 100;
    Note* note = nullptr;  // the marker's record

    float Length() const { return m_length; }
    float Width() const { return m_width; }
    bool IsDragging() const { return m_isDrag; }
    bool IsPressed() const { return m_pressed; }
    // Taken back mid-press: let the timeline go as the release would have.
    void Abandon();

    void UpdateTime(float time);
    void UpdateSizeByTime(float time);
    void ResetSize(float sizeReset);
    // Shows a length without writing it (a marker bound to a note that has one).
    void Display(float time);

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void Draw(Graphics& graphics, const Camera& camera) override;

  protected:
    void OnCreate() override;

  private:
    void SetWidth(float width);

    TouchArea* m_boxCollider2D = nullptr;
    float m_width = 0;
    float m_length = 0;
    bool m_isDrag = false;
    bool m_pressed = false;
    Vec2 m_downPos;
};

}  // namespace bf
