// AdsOverlay: one simulated full-screen ad — a rewarded video or an interstitial — on its own canvas above
// everything else. A dark backdrop takes every pointer press, so nothing of the game beneath reacts while it
// is up. It runs on real time, so a paused game (time scale 0) still sees its ads end. The caller hears the
// outcome once, after the overlay has closed (IsShowing is already false then, so the callback may show the
// next ad).
//
// Rewarded: a countdown of AdsService::kRewardedSeconds that finishes the video, and a skip control after
// kSkipDelaySeconds. Interstitial: a close control after kCloseDelaySeconds; it stays up until closed. Mode
// Fail breaks either off after kFailAfterSeconds; mode Skip ends a rewarded video skipped by itself.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class RectTransform;
class Text;

class AdsOverlay : public Component {
  public:
    using CloseCallback = std::function<void(ShowResult)>;

    // Builds an overlay in the running engine's persistent scene (so a scene load does not cut a show
    // short). The caller checks that no other overlay is up.
    static AdsOverlay& Open(AdsOverlayKind kind, AdsMode mode, std::string detail, CloseCallback onClosed);
    // The overlay that is up, or nullptr.
    static AdsOverlay* Current();

    AdsOverlay(AdsOverlayKind kind, AdsMode mode, std::string detail, CloseCallback onClosed);

    AdsOverlayKind Kind() const { return m_kind; }
    // Real seconds since it opened.
    float Elapsed() const;
    // The skip or close control, in screen pixels, once it has appeared.
    std::optional<Rect> ControlRect();
    // Takes the overlay down without reporting (the service was reset).
    void Dismiss();

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void Build();
    // Countdown, progress and the control, for the time shown.
    void Refresh(float elapsed);
    float ControlDelay() const;
    void OnControlPressed();
    void Close(std::optional<ShowResult> result);

    AdsOverlayKind m_kind;
    AdsMode m_mode;
    std::string m_detail;
    CloseCallback m_onClosed;
    double m_openedAt = 0;
    bool m_closed = false;

    Text* m_countdown = nullptr;
    RectTransform* m_progress = nullptr;
    GameObject* m_control = nullptr;
    Subscription m_controlClick;
};

}  // namespace bf
