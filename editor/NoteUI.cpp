/*
 * Turns pointer events on one marker into selection and edits of its note, and draws the marker in
 * screen pixels. A press raises onSelected and clears Timeline::IsEnable, which stops the timeline
 * from scrubbing under the same drag; the release sets it again. While dragging, the transform
 * moves first, and the time, its text and the note's timestamp are then derived from the new x.
 * OnCreate has to run before the length methods, because they use the handle it makes.
 */
#include "editor/NoteUI.h"

#include <algorithm>

#include "editor/EditorFormat.h"
#include "editor/LengthResize.h"
#include "editor/NoteLoader.h"
#include "editor/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/TouchArea.h"

namespace bf {

namespace {
constexpr float kDragThresholdPixels = 2;
constexpr float kFollow = 0.1f;
constexpr Color kSelectedColor = Color::Hex(0x33DD66);
}  // namespace

void NoteUI::OnCreate() {
    m_touchArea = GetComponent<TouchArea>();
    if (!m_touchArea) m_touchArea = &GetGameObject().AddComponent<TouchArea>();
    m_touchArea->SetSize({kBodyWidth * 2, kBodyHeight});
    m_touchArea->SetOrder(1);
    SetSortingOrder(10);
    GameObject& handle = GetGameObject().GetScene().CreateObject("LengthResize", &GetTransform());
    handle.GetTransform().SetLocalPosition({0, -kBodyHeight / 2 - LengthResize::kHeight, 0});
    m_lengthResize = &handle.AddComponent<LengthResize>();
    m_lengthResize->SetSortingOrder(11);
    // Read once: later moves write x and put this y back, so a y changed elsewhere is lost on the
    // next move.
    m_posY = GetTransform().Position().y;
    m_lengthResize->Max = Timeline::Max;
    m_lengthResize->Speed = Timeline::Speed;
    // This is the address of the member, not a copy. SetNote assigns into the same m_note, so the
    // address holds for as long as the marker lives.
    m_lengthResize->note = &m_note;
    m_timeTextShown = false;
    ShowLength(false);
}

void NoteUI::CalcPosBaseOnNote(float t) {
    if (Timeline::Speed <= 0) return;
    GetTransform().SetPosition({Timeline::Speed * t, m_posY, 0});
}

void NoteUI::SetTime(float time) {
    m_time = time;
    m_timeText = EditorFormat::Seconds(time);
}

void NoteUI::SetIsSelected(bool selected) {
    m_isSelected = selected;
    m_timeTextShown = selected;
    m_bodyColor = selected ? kSelectedColor : Color::White();
}

void NoteUI::SetNote(const Note& note) {
    m_note = note;
    if (m_lengthResize) m_lengthResize->note = &m_note;
}

void NoteUI::InitLength(float value) {
    // Showing comes first because it resets the handle to its default size; the other way round,
    // the reset would overwrite the given length.
    ShowLength(true);
    m_lengthResize->UpdateSizeByTime(value);
}

void NoteUI::ShowLength(bool isShow) {
    m_lengthResize->GetGameObject().SetActive(isShow);
    // The short default: a freshly shown handle is half a unit wide.
    if (isShow) m_lengthResize->ResetSize(0.5f);
}

bool NoteUI::LengthShown() const {
    return m_lengthResize->GetGameObject().ActiveSelf();
}

void NoteUI::OnPointerEnter(const PointerEventData&) {
    if (!m_isDrag && !Timeline::IsDrag()) m_timeTextShown = true;
}

void NoteUI::OnPointerExit(const PointerEventData&) {
    if (!m_isSelected) m_timeTextShown = false;
}

void NoteUI::OnPointerDown(const PointerEventData& data) {
    m_downPos = data.position;
    onSelected(*this);
    // Set after the handlers have run, so the pressed marker ends up highlighted even if one of
    // them changed its colour.
    m_bodyColor = kSelectedColor;
    Timeline::IsEnable = false;
}

void NoteUI::OnPointerUp(const PointerEventData&) {
    const bool moved = m_isDrag;
    // Cleared before onEditEnd is raised, so its handlers already see IsDragging() as false.
    m_isDrag = false;
    Timeline::IsEnable = true;
    if (moved) NoteLoader::onEditEnd(this);
}

void NoteUI::OnDrag(const PointerEventData& data) {
    // The threshold only guards the start. Once dragging, the pointer may come back to the press
    // point and the marker still follows.
    if (!m_isDrag && Distance(data.position, m_downPos) <= kDragThresholdPixels) return;
    if (!m_isDrag) NoteLoader::onEditBegin();
    m_isDrag = true;
    const Vec3 target{std::clamp(data.worldPosition.x, 0.0f, Timeline::Speed * Timeline::Max), m_posY, 0};
    const Vec3 from = GetTransform().Position();
    // With the marker at x = 10 and the pointer held at 20, successive drag events give 11, then
    // 11.9. At speed 5, x = 11 becomes 2.2 seconds.
    const Vec3 moved{from.x + (target.x - from.x) * kFollow, m_posY, 0};
    GetTransform().SetPosition(moved);
    if (Timeline::Speed > 0) {
        SetTime(std::clamp(moved.x / Timeline::Speed, 0.0f, Timeline::Max));
        m_note.timestamp = m_time;
    }
}

void NoteUI::Draw(Graphics& graphics, const Camera& camera) {
    const Vec3 p = GetTransform().Position();
    const Vec3 a = camera.WorldToScreen({p.x - kBodyWidth / 2, p.y - kBodyHeight / 2, 0});
    const Vec3 b = camera.WorldToScreen({p.x + kBodyWidth / 2, p.y + kBodyHeight / 2, 0});
    // Zoomed far out, the body would shrink to nothing, so it keeps at least 3 pixels.
    const Rect body{a.x, a.y, std::max(3.0f, b.x - a.x), b.y - a.y};
    graphics.FillRect(body, m_bodyColor);
    const float side = std::max(10.0f, body.w * 2.2f);
    const Rect type{body.x + body.w / 2 - side / 2, body.y + body.h + 4, side, side};
    graphics.FillRect(type, m_typeColor);
    graphics.DrawRectOutline(type, Color::Hex(0x101018));
    if (m_timeTextShown) {
        TextStyle style;
        style.size = 16;
        style.color = m_isSelected ? kSelectedColor : Color::White();
        graphics.DrawText(m_timeText, {body.x - 50, type.y + type.h + 2, body.w + 100, 22}, style);
    }
}

}  // namespace bf
