/*
 * Turns a drag on the length bar into a note length, keeping the bar's width, its touch area and
 * the note's record in step. Width is in world units, length in seconds, and Speed (units per
 * second) links them. A press disables the timeline; passing the pixel threshold raises
 * onEditBegin; the release enables the timeline again and, after a drag, raises onEditEnd.
 */
#include "editor/LengthResize.h"

#include <algorithm>

#include "editor/EditorFormat.h"
#include "editor/NoteLoader.h"
#include "editor/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/TouchArea.h"

namespace bf {

namespace {
constexpr float kDragThresholdPixels = 2;
}

void LengthResize::OnCreate() {
    m_boxCollider2D = GetComponent<TouchArea>();
    if (!m_boxCollider2D) m_boxCollider2D = &GetGameObject().AddComponent<TouchArea>();
    m_boxCollider2D->SetOrder(2);  // above its marker and the timeline
    SetWidth(m_width);
}

void LengthResize::UpdateTime(float time) {
    m_length = time;
    if (note) note->length = time;
}

void LengthResize::UpdateSizeByTime(float time) {
    SetWidth(std::max(0.0f, Speed * time));
    UpdateTime(time);
}

// Goes from width to time, the reverse of UpdateSizeByTime: at Speed 2 a width of 3 writes 1.5 s.
// A Speed of zero or less writes 0 instead of dividing.
void LengthResize::ResetSize(float sizeReset) {
    SetWidth(std::max(0.0f, sizeReset));
    UpdateTime(Speed > 0 ? std::clamp(m_width / Speed, 0.0f, Max) : 0.0f);
}

void LengthResize::Display(float time) {
    SetWidth(std::max(0.0f, Speed * time));
    m_length = time;
}

void LengthResize::SetWidth(float width) {
    m_width = width;
    if (m_boxCollider2D) {
        m_boxCollider2D->SetSize({width, kHeight});
        m_boxCollider2D->SetCenter({width / 2, 0});
    }
}

void LengthResize::OnPointerDown(const PointerEventData& data) {
    if (!note) return;
    m_pressed = true;
    m_downPos = data.position;
    Timeline::IsEnable = false;
}

void LengthResize::Abandon() {
    // Only a handle that was pressed gives the timeline back, so a call on an idle one leaves the
    // shared flag alone.
    if (m_pressed || m_isDrag) Timeline::IsEnable = true;
    m_pressed = m_isDrag = false;
}

void LengthResize::OnPointerUp(const PointerEventData&) {
    if (!m_pressed) return;
    // Remembered because the flags are cleared before onEditEnd, whose listener syncs the markers
    // within the same call.
    const bool moved = m_isDrag;
    m_pressed = false;
    m_isDrag = false;
    Timeline::IsEnable = true;
    if (moved) NoteLoader::onEditEnd(nullptr);
}

void LengthResize::OnDrag(const PointerEventData& data) {
    if (!m_pressed) return;
    if (!m_isDrag && Distance(data.position, m_downPos) <= kDragThresholdPixels) return;
    // Raised once per drag and before the first new length is written, so the undo record still
    // holds the old one.
    if (!m_isDrag) NoteLoader::onEditBegin();
    m_isDrag = true;
    const float width = std::max(0.0f, data.worldPosition.x - GetTransform().Position().x);
    SetWidth(width);
    UpdateTime(Speed > 0 ? std::clamp(width / Speed, 0.0f, Max) : 0.0f);
}

void LengthResize::Draw(Graphics& graphics, const Camera& camera) {
    const Vec3 origin = GetTransform().Position();
    const Vec3 a = camera.WorldToScreen({origin.x, origin.y - kHeight / 2, 0});
    const Vec3 b = camera.WorldToScreen({origin.x + m_width, origin.y + kHeight / 2, 0});
    // At least 2 pixels wide, so a length of zero still shows.
    const Rect bar{a.x, a.y, std::max(2.0f, b.x - a.x), b.y - a.y};
    graphics.FillRect(bar, Color::Hex(0xFFAC55, 0.75f));
    graphics.DrawRectOutline(bar, Color::Hex(0xFFE0B0));
    TextStyle style;
    style.size = 14;
    style.color = Color::White();
    style.align = TextAlign::Left;
    graphics.DrawText(EditorFormat::Seconds(m_length), {bar.x + bar.w + 4, bar.y - 4, 80, bar.h + 8}, style);
}

}  // namespace bf
