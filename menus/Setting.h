// Setting: the settings screen — sound on or off, vibration strength (with a test pulse when the slider is
// let go), the latency correction (not offered during a match, whose beat map already has it), a link to
// rate the game, the privacy-policy control and the way to the sensitivity screen. Every change is stored
// at once; the match reads the values when it needs them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/UIBase.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
class Toggle;

class Setting : public UIBase {
  public:
    static constexpr float kLatencyMin = -0.5f;
    static constexpr float kLatencyMax = 0.5f;

    // ---- scene
    GameObject* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_blurBg = nullptr;
    Toggle* m_sound = nullptr;
    Slider* m_vibrationSlider = nullptr;
    Slider* m_latencySlider = nullptr;
    Text* m_valueLatencyText = nullptr;
    GameObject* m_latencyObj = nullptr;
    GameObject* m_latencyNote = nullptr;  // optional: shown where the latency row was while it is hidden
    Button* m_buttonClose = nullptr;
    Button* m_buttonRate = nullptr;
    Button* m_buttonPrivacy = nullptr;
    Button* m_buttonSensitivity = nullptr;
    Button* m_buttonCalibrate = nullptr;       // optional: in the latency row, opens the timing screen
    Button* m_buttonReplayTutorial = nullptr;  // optional: offered only outside a match

    // The player asks to play the tutorial again; the scene hands it to the match controller.
    static inline Event<> onReplayTutorial;
    // Optional comfort and assist switches, each stored as soon as it changes.
    Toggle* m_reducedFlashing = nullptr;
    Toggle* m_reducedShake = nullptr;
    Toggle* m_pauseOnLift = nullptr;
    Toggle* m_widePerfect = nullptr;

    // Invoked once the screen has finished hiding; the screen that opened it sets it.
    std::function<void()> onClosed;

    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const;

    void OnVibrationChanged(float value);
    void OnLatencyChanged(float value);
    void OnSoundChanged();
    void OnEndDragValueVibration();
    void ShowSensitivity();
    void ShowCalibration();
    void ReplayTutorial();
    // The latency row shows the stored value again (after a calibration or an output change).
    void RefreshLatency();
    void RateUs();
    void PrivacyPolicy() {}

    // Milliseconds with their unit and sign: "+35 ms", "0 ms", "-20 ms".
    static std::string FormatLatency(float seconds);

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;

  private:
    void SetAcceptsInput(bool accepts);

    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
