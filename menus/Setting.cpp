/*
 * Ties the controls of the settings screen to the values kept in Profile. OnCreate loads the
 * stored values into the controls and OnStart completes the subscriptions, after which each change
 * goes through a handler straight into the profile. Show picks the latency that belongs to the
 * current audio output before it refreshes the row, then opens the screen; Hide stops input first
 * and calls onClosed when the fade ends. Both keep their animation in m_sequence and kill the
 * earlier one before starting the next.
 */
#include "menus/Setting.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "match/Game.h"
#include "menus/Calibration.h"
#include "menus/Sensitive.h"
#include "menus/UI.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/services/Browser.h"
#include "platform/store/Files.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTweens.h"

namespace bf {

// Names the pointers that the rest of the class uses without a null check. The latency note, the
// calibrate and replay buttons and the four comfort switches are left out, so their uses have to
// test for null.
void Setting::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_blurBg", m_blurBg)
        .Require("m_sound", m_sound)
        .Require("m_vibrationSlider", m_vibrationSlider)
        .Require("m_latencySlider", m_latencySlider)
        .Require("m_valueLatencyText", m_valueLatencyText)
        .Require("m_latencyObj", m_latencyObj)
        .Require("m_buttonClose", m_buttonClose)
        .Require("m_buttonRate", m_buttonRate)
        .Require("m_buttonPrivacy", m_buttonPrivacy)
        .Require("m_buttonSensitivity", m_buttonSensitivity);
}

std::string Setting::FormatLatency(float seconds) {
    return Calibration::FormatMs(seconds);
}

void Setting::OnCreate() {
    RequireWiring();
    SetAcceptsInput(false);
    m_canvasGroup->SetAlpha(0);
    m_blurBg->GetGameObject().SetActive(false);
    // The stored values go in without notifying, so that loading them is not taken for a change by
    // the player.
    m_sound->SetIsOnWithoutNotify(Profile::IsSound());
    const std::pair<Toggle*, bool> switches[] = {{m_reducedFlashing, Profile::ReducedFlashing()},
                                                 {m_reducedShake, Profile::ReducedShake()},
                                                 {m_pauseOnLift, Profile::PauseOnLift()},
                                                 {m_widePerfect, Profile::WidePerfect()}};
    for (auto [toggle, on] : switches)
        if (toggle) toggle->SetIsOnWithoutNotify(on);
    m_vibrationSlider->SetMinValue(0);
    m_vibrationSlider->SetMaxValue(100);
    m_vibrationSlider->SetWholeNumbers(true);
    m_vibrationSlider->SetValueWithoutNotify(Profile::Vibration());
    m_subscriptions.push_back(
        m_vibrationSlider->onValueChanged.Subscribe([this](float v) { OnVibrationChanged(v); }));
    m_subscriptions.push_back(m_vibrationSlider->onEndDrag.Subscribe([this] { OnEndDragValueVibration(); }));
    m_latencySlider->SetValueWithoutNotify(Profile::Latency());
    m_subscriptions.push_back(
        m_latencySlider->onValueChanged.Subscribe([this](float v) { OnLatencyChanged(v); }));
    // The silent set above does not run OnLatencyChanged, so the label needs its first text here.
    m_valueLatencyText->SetText(FormatLatency(Profile::Latency()));
    // A match is built with the latency of the output it will be heard on.
    m_subscriptions.push_back(
        Game::onMatchStarting.Subscribe([](Game&) { Profile::UseAudioOutput(AudioSystem::OutputName()); }));
}

void Setting::OnStart() {
    const auto bind = [this](Button* button, void (Setting::*handler)()) {
        m_subscriptions.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_buttonClose, &Setting::Hide);
    bind(m_buttonRate, &Setting::RateUs);
    bind(m_buttonPrivacy, &Setting::PrivacyPolicy);
    bind(m_buttonSensitivity, &Setting::ShowSensitivity);
    if (m_buttonCalibrate) bind(m_buttonCalibrate, &Setting::ShowCalibration);
    if (m_buttonReplayTutorial) bind(m_buttonReplayTutorial, &Setting::ReplayTutorial);
    m_subscriptions.push_back(m_sound->onValueChanged.Subscribe([this](bool) { OnSoundChanged(); }));
    // Skips a switch the scene does not have. The closure copies only the pointer `name`, so
    // callers must pass text that lives as long as the subscription, as the literals below do.
    const auto bindSwitch = [this](Toggle* toggle, void (*store)(bool), const char* name) {
        if (!toggle) return;
        m_subscriptions.push_back(toggle->onValueChanged.Subscribe([store, name](bool on) {
            store(on);
            Log::Info(std::string(name) + ":" + (on ? "True" : "False"));
        }));
    };
    bindSwitch(m_reducedFlashing, &Profile::SetReducedFlashing, "ReducedFlashing");
    bindSwitch(m_reducedShake, &Profile::SetReducedShake, "ReducedShake");
    bindSwitch(m_pauseOnLift, &Profile::SetPauseOnLift, "PauseOnLift");
    bindSwitch(m_widePerfect, &Profile::SetWidePerfect, "WidePerfect");
}

// ---- controls

void Setting::OnVibrationChanged(float value) {
    Profile::SetVibration(value);
}

void Setting::OnLatencyChanged(float value) {
    // In 5 ms steps: finer than a player can hear, and the label never shows a value it does not hold.
    Profile::SetLatency(Calibration::Snap(value));
    // Read back from the profile, not from `value`, so the label shows the snapped number that was
    // stored.
    m_valueLatencyText->SetText(FormatLatency(Profile::Latency()));
}

// Sets the slider silently; a notifying set would send the value through OnLatencyChanged and
// store it again.
void Setting::RefreshLatency() {
    m_latencySlider->SetValueWithoutNotify(Profile::Latency());
    m_valueLatencyText->SetText(FormatLatency(Profile::Latency()));
}

void Setting::ShowCalibration() {
    Calibration* calibration = UI::GetInstance() ? UI::I().calibration : nullptr;
    if (!calibration) return;
    calibration->onClosed = [this] { RefreshLatency(); };
    calibration->Show();
}

void Setting::OnSoundChanged() {
    const bool on = m_sound->IsOn();
    Profile::SetIsSound(on);
    AudioListener::SetVolume(on ? 1.0f : 0.0f);
    Log::Info(std::string("Sound:") + (on ? "True" : "False"));
}

// Tied to the end of the drag so that a long drag gives one pulse, not one per step;
// OnVibrationChanged has stored the strength by then.
void Setting::OnEndDragValueVibration() {
    if (Game* game = Game::GetInstance()) game->VibrateNormal();
}

void Setting::ReplayTutorial() {
    const Game* game = Game::GetInstance();
    // Show sets the button's visibility only when the screen opens, so the match state is tested
    // again at the press.
    if (game && game->IsInGame()) return;
    Hide();
    onReplayTutorial.Invoke();
}

void Setting::ShowSensitivity() {
    if (UI* ui = UI::GetInstance(); ui && ui->sensitive) ui->sensitive->Show();
}

void Setting::RateUs() {
    Browser::OpenUrl(Browser::StoreLink(Files::ApplicationIdentifier()));
}

// ---- screen

void Setting::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

// Answers from the input flag, not from what is visible, so a screen that is fading out already
// counts as closed.
bool Setting::IsShown() const {
    return m_canvasGroup->Interactable();
}

void Setting::Show() {
    // Must come before RefreshLatency: choosing the output can change which stored latency
    // Profile::Latency returns.
    if (Profile::UseAudioOutput(AudioSystem::OutputName()))
        Log::Info("Latency of output " + Profile::AudioOutput() + ": " + FormatLatency(Profile::Latency()));
    RefreshLatency();
    m_blurBg->GetGameObject().SetActive(true);
    const Game* game = Game::GetInstance();
    m_latencyObj->SetActive(!(game && game->IsInGame()));
    // In its place during a match: where the latency can be changed, instead of an empty gap.
    if (m_latencyNote) m_latencyNote->SetActive(!m_latencyObj->ActiveSelf());
    // Follows the latency row's own flag, so the button and the row come and go together: both
    // hidden in a match, both shown when there is no Game.
    if (m_buttonReplayTutorial) m_buttonReplayTutorial->GetGameObject().SetActive(m_latencyObj->ActiveSelf());
    // Stops a close still in progress, whose last step would switch the backdrop off under the
    // reopened screen.
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, 0.9f);
}

void Setting::Hide() {
    m_sequence.Kill();
    SetAcceptsInput(false);  // a screen on its way out takes no more presses
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, [this] {
        m_blurBg->GetGameObject().SetActive(false);
        // Called through a copy, because the callback may assign onClosed and would otherwise
        // destroy the function while it runs.
        if (auto closed = onClosed) closed();
    });
}

}  // namespace bf
