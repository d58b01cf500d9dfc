// NoteUI: one note marker on the timeline — a world object at x = Timeline::Speed × its time, with a touch
// area. It shows its time while selected or hovered, is pressed to select and dragged to move in time (past
// a 2-pixel threshold, closing a tenth of the way to the pointer each frame and landing under it on release),
// and carries the length handle. A marker is a view: the note loader binds it to a note of its list while the
// note is near the camera, and takes it back when it leaves.
#pragma once

#include <string>

#include "chart/Note.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/Renderable.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class LengthResize;
class TouchArea;

class NoteUI : public Renderable,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IDragHandler {
  public:
    static constexpr float kBodyWidth = 0.18f;
    static constexpr float kBodyHeight = 1.6f;
    // The template's type-image colour, shown until a type command colours it.
    static constexpr Color kUntypedColor = Color::Hex(0x7A7F99);

    Event<NoteUI&> onSelected;

    // Shows the note at this list position; the record stays the loader's.
    void Bind(int index, Note& record);
    void Unbind();
    bool IsBound() const { return m_record != nullptr; }
    int Index() const { return m_index; }
    // A press or a drag holds the marker on its note even when the note scrolls away.
    bool IsPinned() const;

    void CalcPosBaseOnNote(float t);
    float Time() const { return m_time; }
    void SetTime(float time);
    bool IsSelected() const { return m_isSelected; }
    void SetIsSelected(bool selected);
    const Note& GetNote() const { return *m_record; }
    Note& GetNote() { return *m_record; }
    void InitLength(float value);
    void ShowLength(bool isShow);
    bool LengthShown() const;
    LengthResize& Handle() { return *m_lengthResize; }

    Color BodyColor() const { return m_bodyColor; }
    Color TypeColor() const { return m_typeColor; }
    void SetTypeColor(Color color) { m_typeColor = color; }
    bool TimeTextShown() const { return m_timeTextShown; }
    const std::string& TimeText() const { return m_timeText; }
    bool IsDragging() const { return m_isDrag; }

    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void Draw(Graphics& graphics, const Camera& camera) override;

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    void MoveTo(float x);

    float m_posY = 0;
    std::string m_timeText;
    bool m_timeTextShown = false;
    LengthResize* m_lengthResize = nullptr;
    TouchArea* m_touchArea = nullptr;
    Color m_bodyColor = Color::White();
    Color m_typeColor = kUntypedColor;
    float m_time = 0;
    bool m_isDrag = false;
    bool m_pressed = false;
    float m_targetX = 0;  // where the dragged marker is heading: under the pointer
    Vec2 m_downPos;
    bool m_isSelected = false;
    Note* m_record = nullptr;
    int m_index = -1;
};

}  // namespace bf
