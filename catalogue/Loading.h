// Loading: the full-screen loading overlay of the game scene — a progress bar with its percentage text and a
// short notification — shown while a song's files are fetched. Its parts are scene references; any of them
// may be missing (a scene without the overlay still loads songs, it just shows nothing), and the progress is
// kept here as well, so it reads the same either way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Singleton.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace bf {

class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;

class Loading : public Singleton<Loading> {
  public:
    static constexpr std::string_view kClassName = "Loading";

    // Scene references.
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_progress = nullptr;  // filled horizontally; the fill is the progress
    Text* m_textPercent = nullptr;
    GameObject* m_bar = nullptr;  // the progress bar with its track
    RectTransform* m_notify = nullptr;
    CanvasGroup* m_canvasGroupNotify = nullptr;
    Text* m_textNotify = nullptr;

    // Progress 0, touches blocked, fade in over 0.2 s, then onCompleted. A hide still pending from an
    // earlier load is cancelled, so it cannot close this one.
    void Show(std::function<void()> onCompleted = {});
    // Fill (kept within 0..1) and "Loading ... N %", N the fill in percent truncated toward zero.
    void UpdatePercent(float percent);
    // After `delay` s of real time: stop blocking touches, drop the bar and its percentage at once (the
    // prompt under the overlay shows through the fade, and "100 %" must not sit over it) and fade out over
    // 0.5 s.
    void Hide(float delay);
    void ForceHide();
    // Runs the bar up to full over 0.5 s when it is not full yet, and Hide(delay) in any case.
    void HideAfterDownloadFinished(float delay);
    // Plays the notification; a text replaces the configured one first, none keeps it.
    void PlayNotifyText(std::optional<std::string> text = std::nullopt);

    float Progress() const { return m_fill; }
    static std::string PercentText(float fill);

  private:
    void OnSingletonDestroy() override;
    void FadeOut();
    void SetProgressShown(bool shown);

    float m_fill = 0;
    Tween m_hideCall;
    Tween m_fillTween;
    Sequence m_notifySq;
};

}  // namespace bf
