// MatchResults: what the match controller asks of the results and revive screen, and the player's answers on
// it that come back to the match. The results screen implements it; the match never knows the screen itself.
#pragma once

#include "platform/core/Event.h"

namespace bf {

struct Song;

class MatchResults {
  public:
    static inline Event<> onContinue;
    static inline Event<> onClaimPointAndBackToMenu;
    static inline Event<> onShowAdsForMoreMoney;
    static inline Event<> onReplay;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetData(int point, int star, const Song& songInfo) = 0;
    virtual void NoThanksButton() = 0;
    virtual void Ending() = 0;
    virtual void DisableSomeButtonForTutorial() = 0;
    // A failed tutorial run: its results offer to play it again.
    virtual void OfferRetry() = 0;
    virtual void OnAdsGameOverFail() = 0;
    virtual void SetIsRunTimer(bool value) = 0;

  protected:
    ~MatchResults() = default;
};

}  // namespace bf
