/*
 * Turns taps along a click track into a latency setting. OnUpdate passes a press in the tap area
 * to Tap, which stores its track time and runs MedianOffset over the taps of the round;
 * ShowProgress then shows the result and enables the apply button once there is an offset. Apply
 * snaps and stores that offset, then hides the screen. Show pauses music that is playing and Hide
 * resumes it.
 */
#include "menus/Calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "foundation/SoundMusic.h"
#include "match/MatchReport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Wiring.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
// Needs at least one value, since an empty list would be indexed out of range. It takes a copy, so
// sorting leaves the caller's order alone.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
}  // namespace

// ---- the measure

std::optional<float> Calibration::MedianOffset(const std::vector<double>& taps, double period, double first,
                                               int* accepted) {
    std::vector<double> errors;
    double last = -1e9;
    for (double tap : taps) {
        // A finger bouncing or a second finger: one tap per click.
        if (tap - last < period / 4) continue;
        // Moves only on an accepted tap, so the gap is measured from the last one kept: at a 0.6 s
        // period, taps at 2.00, 2.10 and 2.20 keep the first and third.
        last = tap;
        // Number of the nearest click, never below the first. With clicks from 1.0 every 0.6, a
        // tap at 2.25 gives round(2.08) = 2, the click at 2.2, so an error of +0.05.
        const double k = std::max(0.0, std::round((tap - first) / period));
        errors.push_back(tap - (first + k * period));
    }
    if (accepted) *accepted = 0;
    if (static_cast<int>(errors.size()) < kMinTaps) return std::nullopt;
    // Outliers: further from the median than three median deviations (at least 30 ms).
    const double median = Median(errors);
    std::vector<double> deviations;
    for (double e : errors) deviations.push_back(std::abs(e - median));
    // The floor keeps a very even tapper's small spread from rejecting good taps: a median
    // deviation of 0.004 gives 0.012, so 0.030 applies.
    const double limit = std::max(3 * Median(deviations), 0.030);
    std::vector<double> kept;
    for (double e : errors)
        if (std::abs(e - median) <= limit) kept.push_back(e);
    if (accepted) *accepted = static_cast<int>(kept.size());
    // Checked again because dropping outliers can leave too few; accepted then still tells how
    // many were kept.
    if (static_cast<int>(kept.size()) < kMinTaps) return std::nullopt;
    return static_cast<float>(Median(kept));
}

float Calibration::Snap(float seconds) {
    return MatchReport::SnapLatency(seconds);
}

std::string Calibration::FormatMs(float seconds) {
    // Rounded before the sign is chosen, so 0.0004 reads 0 ms without a plus.
    const long ms = std::lround(static_cast<double>(seconds) * 1000);
    char text[32];
    std::snprintf(text, sizeof text, ms > 0 ? "+%ld ms" : "%ld ms", ms);
    return text;
}

std::string Calibration::Explain(float seconds) {
    const long ms = std::lround(static_cast<double>(seconds) * 1000);
    if (ms == 0) return "Beats will appear right on the music";
    return "Beats will appear " + std::to_string(std::labs(ms)) + " ms " + (ms > 0 ? "later" : "earlier");
}

// ---- screen

void Calibration::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_blurBg", m_blurBg)
        .Require("m_tapArea", m_tapArea)
        .Require("m_buttonClose", m_buttonClose)
        .Require("m_buttonApply", m_buttonApply)
        .Require("m_buttonRestart", m_buttonRestart)
        .Require("m_countText", m_countText)
        .Require("m_resultText", m_resultText);
}

void Calibration::OnCreate() {
    RequireWiring();
    SetAcceptsInput(false);
    m_canvasGroup->SetAlpha(0);
    m_blurBg->GetGameObject().SetActive(false);
    m_source.SetLoop(false);
}

void Calibration::OnStart() {
    m_subscriptions.push_back(m_buttonClose->onClick.Subscribe([this] { Hide(); }));
    m_subscriptions.push_back(m_buttonApply->onClick.Subscribe([this] { Apply(); }));
    m_subscriptions.push_back(m_buttonRestart->onClick.Subscribe([this] { Restart(); }));
}

void Calibration::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

bool Calibration::IsShown() const {
    return m_canvasGroup->Interactable();
}

void Calibration::Show() {
    Profile::UseAudioOutput(AudioSystem::OutputName());
    if (SoundMusic* music = SoundMusic::GetInstance()) {
        m_musicWasPlaying = music->m_audioSource.IsPlaying();
        if (m_musicWasPlaying) music->m_audioSource.Pause();
    }
    m_blurBg->GetGameObject().SetActive(true);
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, 0.9f);
    Restart();
}

void Calibration::Hide() {
    m_sequence.Kill();
    SetAcceptsInput(false);
    m_source.Stop();
    if (SoundMusic* music = SoundMusic::GetInstance(); music && m_musicWasPlaying)
        music->m_audioSource.UnPause();
    // Cleared after use, so a second Hide cannot resume music that this screen did not pause.
    m_musicWasPlaying = false;
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, [this] {
        m_blurBg->GetGameObject().SetActive(false);
        // Runs a copy, so the handler may replace or clear onClosed while it is being called.
        if (auto closed = onClosed) closed();
    });
}

void Calibration::Restart() {
    // Tap times are positions in the track, so ones left from an earlier round would make new,
    // smaller times fail the gap test as bounces.
    m_taps.clear();
    m_offset.reset();
    m_accepted = 0;
    m_source.SetClip(m_clickTrack);
    if (m_clickTrack) m_source.Play();
    ShowProgress();
}

void Calibration::Tap(double songTime) {
    if (songTime < kFirstClick - kPeriod / 2) return;  // before the first click there is nothing to follow
    m_taps.push_back(songTime);
    m_offset = MedianOffset(m_taps, kPeriod, kFirstClick, &m_accepted);
    ShowProgress();
}

int Calibration::AcceptedTaps() const {
    return m_accepted;
}

void Calibration::Apply() {
    if (!m_offset) return;
    // The same snapped value that ShowProgress explains, so the player gets what the screen
    // announced.
    Profile::SetLatency(Snap(*m_offset));
    Log::Info("Latency set to " + FormatMs(Profile::Latency()) + " by calibration");
    Hide();
}

void Calibration::ShowProgress() {
    const int taps = static_cast<int>(m_taps.size());
    m_countText->SetText(m_offset ? std::to_string(m_accepted) + " taps counted"
                                  : "Taps: " + std::to_string(std::min(taps, kMinTaps)) + " / " +
                                        std::to_string(kMinTaps));
    m_resultText->SetText(m_offset ? Explain(Snap(*m_offset)) : "Tap along with the clicks");
    m_buttonApply->SetInteractable(m_offset.has_value());
}

// A finished track restarts only while there is no offset, so a result stays until it is applied,
// restarted or closed.
void Calibration::OnUpdate() {
    if (!IsShown()) return;
    // The click track ran out: a fresh round, so the taps keep meeting clicks.
    if (!m_source.IsPlaying() && m_clickTrack && !m_offset) Restart();
    if (Input::PointerDown() && m_tapArea->ContainsScreenPoint(Input::PointerPosition()))
        Tap(m_source.Time());
}

}  // namespace bf
