// RateUs: the rating prompt. It comes up on every second return from a match to the menu since the app
// started, until the player has rated or declined once; "later" only closes it.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class Image;
class RectTransform;

class RateUs : public Singleton<RateUs> {
  public:
    static constexpr std::string_view kClassName = "RateUs";

    // ---- scene
    RectTransform* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_blurBg = nullptr;
    Button* m_rateButton = nullptr;
    Button* m_laterButton = nullptr;
    Button* m_noButton = nullptr;

    int m_count = 0;  // returns to the menu since the app started
    bool m_due = false;

    // A return to the menu; every second one makes the prompt due, and a due prompt waits for a return
    // from a cleared match, so it never greets a player who has just lost.
    void ShowRateAfterFinish(bool cleared = true);
    void RateButton();
    void NoButton();
    void Show();
    void Hide();
    void Back() {}
    bool IsShown() const { return m_shown; }

  protected:
    void OnSingletonCreate() override;
    void OnStart() override;

  private:
    bool m_shown = false;
    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
