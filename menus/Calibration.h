// Calibration: the timing screen reached from the settings. A click track plays at a steady tempo; the
// player taps along; once enough taps are in, the median of their distances to the nearest click (after
// dropping double taps and outliers) is the offset the player hears, shown in milliseconds and, on APPLY,
// written as the latency setting (in its stored unit, seconds) for the audio output in use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/UIBase.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;

class Calibration : public UIBase {
  public:
    static constexpr double kPeriod = 0.6;      // 100 beats a minute
    static constexpr double kFirstClick = 1.0;  // seconds into the track
    static constexpr int kMinTaps = 8;

    // ---- scene
    GameObject* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_blurBg = nullptr;
    RectTransform* m_tapArea = nullptr;  // a press inside it is a tap
    Button* m_buttonClose = nullptr;
    Button* m_buttonApply = nullptr;
    Button* m_buttonRestart = nullptr;
    Text* m_countText = nullptr;
    Text* m_resultText = nullptr;
    ClipPtr m_clickTrack;  // clicks every kPeriod from kFirstClick

    // Invoked once the screen has finished hiding.
    std::function<void()> onClosed;

    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const;

    // A tap at this song time of the click track.
    void Tap(double songTime);
    void Restart();
    void Apply();
    int AcceptedTaps() const;
    double TrackTime() const { return m_source.Time(); }
    std::optional<float> Offset() const { return m_offset; }

    // The player's offset in seconds from taps (song times) on clicks every `period` from `first`: double
    // taps (within a quarter period of the tap before) and taps far from the others are dropped; nullopt
    // with fewer than kMinTaps left. `accepted` receives how many counted.
    static std::optional<float> MedianOffset(const std::vector<double>& taps, double period, double first,
                                             int* accepted = nullptr);
    // A latency in seconds as the player reads it: "+35 ms", "0 ms", "-20 ms".
    static std::string FormatMs(float seconds);
    // What the offset does to the beats: "Beats will appear 35 ms later".
    static std::string Explain(float seconds);
    static float Snap(float seconds);

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void SetAcceptsInput(bool accepts);
    void ShowProgress();

    AudioSource m_source;
    std::vector<double> m_taps;
    std::optional<float> m_offset;
    int m_accepted = 0;
    bool m_musicWasPlaying = false;
    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
