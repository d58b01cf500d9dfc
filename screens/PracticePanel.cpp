/*
 * Holds a practice section in song seconds with its rate in percent, and redraws the bar and
 * labels from them. Open stores the song length and rate before the section, because the fit reads
 * both. Presses and drags become song seconds, are limited in DragTo and go through SetSection,
 * which stores the fitted ends and calls Refresh. A rate change skips the fit and goes straight to
 * Refresh.
 */
#include "screens/PracticePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "match/Game.h"
#include "platform/audio/RateExcerpt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
// Only the horizontal anchors change. The null check lets the optional playhead mark be missing.
void PlaceAt(RectTransform* rect, float from, float to) {
    if (rect) rect->SetAnchors({from, rect->AnchorMin().y}, {to, rect->AnchorMax().y});
}
}  // namespace

// m_playhead and m_lengthText are not required, as Refresh works without either.
void PracticePanel::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_panel", m_panel)
        .Require("m_track", m_track)
        .Require("m_range", m_range)
        .Require("m_handleFrom", m_handleFrom)
        .Require("m_handleTo", m_handleTo)
        .Require("m_fromText", m_fromText)
        .Require("m_toText", m_toText)
        .Require("m_rateText", m_rateText)
        .Require("m_slowerButton", m_slowerButton)
        .Require("m_fasterButton", m_fasterButton)
        .Require("m_startButton", m_startButton)
        .Require("m_backButton", m_backButton);
}

void PracticePanel::OnStart() {
    m_subscriptions.push_back(m_slowerButton->onClick.Subscribe([this] { Slower(); }));
    m_subscriptions.push_back(m_fasterButton->onClick.Subscribe([this] { Faster(); }));
    m_subscriptions.push_back(m_startButton->onClick.Subscribe([] { onStart.Invoke(); }));
    m_subscriptions.push_back(m_backButton->onClick.Subscribe([] { onBack.Invoke(); }));
}

void PracticePanel::Open(double songLength, double playhead, double from, double to, int percent) {
    m_length = std::max(0.0, songLength);
    m_playheadTime = std::clamp(playhead, 0.0, m_length);
    m_percent = RateExcerpt::Clamp(percent);
    SetSection(from, to);
    m_panel->SetActive(true);
}

void PracticePanel::Close() {
    m_panel->SetActive(false);
}

bool PracticePanel::IsOpen() const {
    return m_panel->ActiveSelf();
}

void PracticePanel::SetSection(double from, double to) {
    const Game::PracticeSection fitted = Game::FitSection({from, to, m_percent}, m_length);
    m_from = fitted.from;
    m_to = fitted.to;
    Refresh();
}

void PracticePanel::SetPercent(int percent) {
    m_percent = std::clamp(percent, RateExcerpt::kMinPercent, RateExcerpt::kMaxPercent);
    Refresh();
}

// A point past an end of the bar is clamped to that end. With a left edge at -200, a width of 400
// and a 120-second song, local x 100 gives 0.75, or 90 seconds. A failed conversion or a zero
// width gives -1, which the callers ignore.
double PracticePanel::SecondsAt(Vec2 screenPoint) {
    const auto local = m_track->ScreenToLocal(screenPoint);
    const Rect r = m_track->LocalRect();
    if (!local || r.w <= 0) return -1;
    return std::clamp((local->x - r.x) / r.w, 0.0f, 1.0f) * m_length;
}

void PracticePanel::OnPointerDown(const PointerEventData& data) {
    const double at = SecondsAt(data.pressPosition);
    if (at < 0) return;
    // The nearer end; between them, the one the press is closer to as well.
    m_draggingFrom = std::abs(at - m_from) <= std::abs(at - m_to);
    DragTo(at);
}

// Moves the end chosen by the last press, even when the finger crosses the other one.
void PracticePanel::OnDrag(const PointerEventData& data) {
    const double at = SecondsAt(data.position);
    if (at >= 0) DragTo(at);
}

void PracticePanel::DragTo(double seconds) {
    // The dragged end stops where the section would get too short or too long; the other stays put.
    const double maxLength = std::min(Game::kPracticeMaxLength, m_length);
    // Capped by the maximum so that in a very short song the lower bound of the clamps below does
    // not pass the upper one, which std::clamp forbids.
    const double minLength = std::min(Game::kPracticeMinLength, maxLength);
    if (m_draggingFrom) {
        // If the limits were 5 and 30 seconds and B stood at 60, A could move between 30 and 55.
        const double from = std::clamp(seconds, std::max(0.0, m_to - maxLength), m_to - minLength);
        SetSection(from, m_to);
    } else {
        const double to = std::clamp(seconds, m_from + minLength, std::min(m_length, m_from + maxLength));
        SetSection(m_from, to);
    }
}

void PracticePanel::Refresh() {
    const auto fraction = [this](double seconds) {
        // A song of zero length puts the marks at the left edge instead of dividing by zero.
        return m_length > 0 ? static_cast<float>(seconds / m_length) : 0.0f;
    };
    const float a = fraction(m_from), b = fraction(m_to);
    PlaceAt(m_range, a, b);
    PlaceAt(m_handleFrom, a, a);
    PlaceAt(m_handleTo, b, b);
    const float head = fraction(m_playheadTime);
    PlaceAt(m_playhead, head, head);
    m_fromText->SetText("A " + FormatTime(m_from));
    m_toText->SetText("B " + FormatTime(m_to));
    if (m_lengthText) m_lengthText->SetText(FormatTime(m_to - m_from));
    m_rateText->SetText(FormatRate(m_percent));
    m_slowerButton->SetInteractable(m_percent > RateExcerpt::kMinPercent);
    m_fasterButton->SetInteractable(m_percent < RateExcerpt::kMaxPercent);
}

std::string PracticePanel::FormatTime(double seconds) {
    // Rounding before the split carries into the minutes: 59.96 becomes 600 tenths and shows as
    // 1:00.0, not 0:60.0.
    const long tenths = std::lround(std::max(0.0, seconds) * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

std::string PracticePanel::FormatRate(int percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02dx", percent / 100, percent % 100);
    return text;
}

}  // namespace bf
