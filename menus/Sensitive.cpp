/*
 * Lets the player set the drag sensitivity with a slider and try it on a target in a test area. A
 * slider change goes straight into the profile, and the drag test reads the factor back from
 * there, so a new value takes effect at once. Pointer events only mark the start and end of a
 * drag; OnUpdate moves the target each frame from the pointer's change since the last one. Show
 * and Hide run the opening and closing and keep the objects active only as long as needed.
 */
#include "menus/Sensitive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRelay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace bf {

void Sensitive::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_bg", m_bg)
        .Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_slider", m_slider)
        .Require("m_sliderValueTMP", m_sliderValueTMP)
        .Require("m_target", m_target)
        .Require("m_area", m_area)
        .Require("m_buttonClose", m_buttonClose);
}

// Rounds to two decimals, so 0.456 becomes "0.46". A value such as -0.001 rounds to negative zero,
// which the comparison with 0 catches, giving "0.00" instead of "-0.00".
std::string Sensitive::FormatValue(float value) {
    const double rounded = std::round(static_cast<double>(value) * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rounded == 0 ? 0.0 : rounded);
    return text;
}

void Sensitive::OnStart() {
    Hide();
    // Climbs the parents and stops at the nearest canvas, whose scale the drag test needs.
    for (Transform* t = GetTransform().Parent(); t && !m_mainCanvas; t = t->Parent())
        m_mainCanvas = t->GetGameObject().GetComponent<Canvas>();
    ComputeLimits();
    // Set without a notification, so loading the stored value does not write it back to the
    // profile.
    m_slider->SetValueWithoutNotify(Profile::Sensitive());
    m_subscriptions.push_back(m_slider->onValueChanged.Subscribe([this](float) { SliderOnValueChange(); }));
    m_sliderValueTMP->SetText(FormatValue(m_slider->Value()));
    m_subscriptions.push_back(m_buttonClose->onClick.Subscribe([this] { Hide(); }));
    if (auto* relay = m_area->GetGameObject().GetComponent<PointerRelay>()) {
        m_subscriptions.push_back(
            relay->onPointerDown.Subscribe([this](const PointerEventData&) { OnAreaPointerDown(); }));
        m_subscriptions.push_back(
            relay->onDrag.Subscribe([this](const PointerEventData&) { OnAreaPointerDrag(); }));
        m_subscriptions.push_back(
            relay->onPointerUp.Subscribe([this](const PointerEventData&) { OnAreaPointerUp(); }));
    }
}

// The target stays inside the test area: its centre keeps half its own width from either edge.
void Sensitive::ComputeLimits() {
    // An area 600 wide with a target 100 wide gives limits of -250 and 250. A target wider than
    // its area gives 0, which holds it in the centre and keeps the clamp's bounds in order.
    const float half = std::max(0.0f, (m_area->Size().x - m_target->Size().x) / 2);
    m_minX = -half;
    m_maxX = half;
}

void Sensitive::SliderOnValueChange() {
    Profile::SetSensitive(m_slider->Value());
    m_sliderValueTMP->SetText(FormatValue(m_slider->Value()));
}

// ---- drag test

Vec2 Sensitive::PointerWorld() {
    const Vec2 screen = Input::PointerPosition();
    const Camera* camera = Camera::Main();
    // Without a camera the pointer stays in screen pixels, and OnUpdate then uses 1 pixel per unit
    // to match.
    if (!camera) return screen;
    const Vec3 world = camera->ScreenToWorld({screen.x, screen.y, 0});
    return {world.x, world.y};
}

// Records where the movement is measured from. The drag flag is raised only by a drag event, so a
// plain press does not move the target.
void Sensitive::OnAreaPointerDown() {
    m_mousePos = PointerWorld();
}

void Sensitive::OnAreaPointerDrag() {
    m_drag = true;
}

void Sensitive::OnAreaPointerUp() {
    m_drag = false;
}

void Sensitive::OnUpdate() {
    if (!m_drag) return;
    const Vec2 p = PointerWorld();
    // The pointer's world movement times the factor, carried into the target's canvas units the way the
    // camera and the canvas show them, so the target moves on screen as far as the gun would.
    const Camera* camera = Camera::Main();
    const float pixelsPerUnit = camera ? camera->PixelsPerUnit() : 1;
    const float canvasScale = m_mainCanvas ? m_mainCanvas->ScaleFactor() : 1;
    // For example, 0.5 world units at sensitivity 2, with 100 pixels per unit and a canvas scale
    // of 2, moves the target by 50 canvas units.
    const float move = (p.x - m_mousePos.x) * Profile::Sensitive() * pixelsPerUnit / canvasScale;
    const Vec2 at = m_target->AnchoredPosition();
    m_target->SetAnchoredPosition({std::clamp(at.x + move, m_minX, m_maxX), at.y});
    // Updated even when the target is held at a limit, so pulling further is not saved up and
    // turning back moves it at once.
    m_mousePos = p;
}

// ---- screen

void Sensitive::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

bool Sensitive::IsShown() const {
    return m_canvasGroup->Interactable();
}

void Sensitive::Show() {
    m_bg->GetGameObject().SetActive(true);
    m_content->SetActive(true);
    // Measured again on each opening, as the sizes may have changed since the start.
    ComputeLimits();
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup, m_bg, 0.8f);
}

void Sensitive::Hide() {
    // Ends a drag that is still going, since its release may not arrive once the screen closes.
    m_drag = false;
    m_sequence.Kill();
    SetAcceptsInput(false);  // a screen on its way out takes no more presses
    // The objects are switched off only after the closing animation. Show kills this sequence
    // first, so a quick reopening is not switched off by it.
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, m_bg, [this] {
        m_bg->GetGameObject().SetActive(false);
        m_content->SetActive(false);
    });
    // Called as the closing begins, not when it ends, and also for the Hide in OnStart if a
    // handler is already set. The local copy lets the handler replace onClosed while it runs.
    if (auto closed = onClosed) closed();
}

}  // namespace bf
