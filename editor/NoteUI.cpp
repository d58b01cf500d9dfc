/*
 * Draws a single note's marker and turns pointer input on it into selection and changes of the
 * note's time. Bind attaches a note record, and everything that edits time goes through MoveTo,
 * which writes straight into that record. A press raises onSelected and switches off timeline
 * scrubbing through the shared Timeline::IsEnable; OnDrag then only sets a target, which OnUpdate
 * approaches frame by frame until OnPointerUp lands on it. Edits are bracketed by the loader's
 * onEditBegin and onEditEnd. Unbind must clear the press and selection state, since the same
 * marker can be bound again to another note.
 */
#include "editor/NoteUI.h"

#include <algorithm>
#include <cmath>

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
// Share of the remaining gap closed per frame, not per second: a gap of 10 units becomes 9, then
// 8.1.
constexpr float kFollow = 0.1f;
constexpr Color kSelectedColor = Color::Hex(0x33DD66);
}  // namespace

void NoteUI::OnCreate() {
    m_touchArea = GetComponent<TouchArea>();
    if (!m_touchArea) m_touchArea = &GetGameObject().AddComponent<TouchArea>();
    // Twice as wide as the drawn body, so the thin marker is easier to hit.
    m_touchArea->SetSize({kBodyWidth * 2, kBodyHeight});
    m_touchArea->SetOrder(1);
    SetSortingOrder(10);
    GameObject& handle = GetGameObject().GetScene().CreateObject("LengthResize", &GetTransform());
    handle.GetTransform().SetLocalPosition({0, -kBodyHeight / 2 - LengthResize::kHeight, 0});
    m_lengthResize = &handle.AddComponent<LengthResize>();
    m_lengthResize->SetSortingOrder(11);
    // Every later move reuses this height, so dragging changes x only.
    m_posY = GetTransform().Position().y;
    m_lengthResize->Max = Timeline::Max;
    m_lengthResize->Speed = Timeline::Speed;
    m_timeTextShown = false;
    m_lengthResize->GetGameObject().SetActive(false);
}

void NoteUI::Bind(int index, Note& record) {
    m_index = index;
    m_record = &record;
    // The scale of the moment: the timeline may have zoomed since the marker last showed a note.
    m_lengthResize->Max = Timeline::Max;
    m_lengthResize->Speed = Timeline::Speed;
    m_lengthResize->note = &record;
    CalcPosBaseOnNote(record.timestamp);
    SetTime(record.timestamp);
    m_lengthResize->GetGameObject().SetActive(record.length > 0);
    if (record.length > 0) m_lengthResize->Display(record.length);
    m_timeTextShown = false;
}

bool NoteUI::IsPinned() const {
    // Holding the length handle counts too, although m_pressed stays false then.
    return m_pressed || m_isDrag || m_lengthResize->IsPressed();
}

void NoteUI::Unbind() {
    // A marker taken back mid-press lets the timeline go, as its release would have.
    m_lengthResize->Abandon();
    // Only the marker that switched scrubbing off switches it back on; an idle one must not
    // release another marker's press.
    if (m_pressed || m_isDrag) Timeline::IsEnable = true;
    m_pressed = m_isDrag = false;
    m_record = nullptr;
    m_index = -1;
    m_lengthResize->note = nullptr;
    SetIsSelected(false);
}

void NoteUI::CalcPosBaseOnNote(float t) {
    // Without a positive scale the marker keeps its old place. At Speed 5, a time of 2.5 s gives x
    // = 12.5.
    if (Timeline::Speed <= 0) return;
    GetTransform().SetPosition({Timeline::Speed * t, m_posY, 0});
}

void NoteUI::SetTime(float time) {
    // Changes the cached time and its text only; the record's timestamp is written by MoveTo.
    m_time = time;
    m_timeText = EditorFormat::Seconds(time);
}

void NoteUI::SetIsSelected(bool selected) {
    m_isSelected = selected;
    m_timeTextShown = selected;
    m_bodyColor = selected ? kSelectedColor : Color::White();
    // Drawn, and pressed, above the neighbours it overlaps.
    SetSortingOrder(selected ? 13 : 10);
    m_lengthResize->SetSortingOrder(selected ? 14 : 11);
    m_touchArea->SetOrder(selected ? 3 : 1);
}

void NoteUI::InitLength(float value) {
    // Must come first: showing the handle resets it to the default width, which would overwrite
    // the size for this value.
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
    if (!m_record) return;
    // Set before onSelected, so listeners already see the marker as pinned.
    m_pressed = true;
    m_downPos = data.position;
    onSelected(*this);
    m_bodyColor = kSelectedColor;
    Timeline::IsEnable = false;
}

void NoteUI::OnPointerUp(const PointerEventData&) {
    if (!m_pressed) return;
    const bool moved = m_isDrag;
    // It lands where the pointer let go, not a tenth of the way there.
    if (moved) MoveTo(m_targetX);
    m_isDrag = false;
    m_pressed = false;
    Timeline::IsEnable = true;
    // Raised last, when the record holds its final timestamp. A press that never passed the
    // threshold is no edit and raises nothing.
    if (moved) NoteLoader::onEditEnd(this);
}

void NoteUI::OnDrag(const PointerEventData& data) {
    if (!m_pressed) return;
    // The threshold applies only until the drag starts; afterwards, coming back within 2 pixels
    // still moves the marker.
    if (!m_isDrag && Distance(data.position, m_downPos) <= kDragThresholdPixels) return;
    if (!m_isDrag) NoteLoader::onEditBegin();
    m_isDrag = true;
    // Keeps the time within the song: with Speed 5 and Max 100, x stays in 0..500.
    m_targetX = std::clamp(data.worldPosition.x, 0.0f, Timeline::Speed * Timeline::Max);
}

void NoteUI::OnUpdate() {
    if (!m_isDrag) return;
    // A tenth of the way each frame smooths the motion; within a pixel it is there.
    const float x = GetTransform().Position().x;
    const Camera* camera = Camera::Main();
    // With no camera the tolerance is zero. At 100 pixels per unit it is 0.01 units.
    const float pixel = camera ? 1.0f / camera->PixelsPerUnit() : 0.0f;
    const float step = (m_targetX - x) * kFollow;
    MoveTo(std::abs(m_targetX - x) <= pixel ? m_targetX : x + step);
}

void NoteUI::MoveTo(float x) {
    GetTransform().SetPosition({x, m_posY, 0});
    if (Timeline::Speed > 0 && m_record) {
        SetTime(std::clamp(x / Timeline::Speed, 0.0f, Timeline::Max));
        m_record->timestamp = m_time;
    }
}

void NoteUI::Draw(Graphics& graphics, const Camera& camera) {
    const Vec3 p = GetTransform().Position();
    const Vec3 a = camera.WorldToScreen({p.x - kBodyWidth / 2, p.y - kBodyHeight / 2, 0});
    const Vec3 b = camera.WorldToScreen({p.x + kBodyWidth / 2, p.y + kBodyHeight / 2, 0});
    // At least 3 pixels wide, so the body stays visible at small scales.
    const Rect body{a.x, a.y, std::max(3.0f, b.x - a.x), b.y - a.y};
    graphics.FillRect(body, m_bodyColor);
    // A body 18 pixels wide gets a square of 39.6; one of 3 would get 6.6, so the minimum of 10
    // applies.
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
