// VidoraAds: the match's rewarded video. One show operation for the purpose set in `type` beforehand, and a
// success and a failure callback per purpose. The match controller listens to the GameOver pair (revive),
// the results screen to the ViewAdsForMoreMoney pair (the extra points).
//
// A video that is not ready fails at once, through the purpose's failure callback. A video that breaks off
// after it opened raises nothing: the overlay has already told the player, and the caller simply hears no
// answer. A skipped video counts as watched.
#pragma once

#include <string_view>

#include "foundation/TypeShowAds.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class VidoraAds : public Component {
  public:
    TypeShowAds type = TypeShowAds::GameOver;

    Event<> onAdsGameOverSuccess;
    Event<> onAdsReplaySuccess;
    Event<> onAdsTryToPlaySuccess;
    Event<> onAdsForMoreMoneySuccess;
    Event<> onAdsForMoneyInGiftBoxSuccess;
    Event<> onAdsGameOverFail;
    Event<> onAdsReplayFail;
    Event<> onAdsTryToPlayFail;
    Event<> onAdsForMoreMoneyFail;
    Event<> onAdsForMoneyInGiftBoxFail;

    // Sets up the rewarded service with the advertising-service game identifier, test mode off.
    void Initialize(std::string_view gameId);
    // Shows a rewarded video for the purpose in `type`.
    void OnRunAds();

  private:
    void OnShowResult(ShowResult result);
    void RaiseSuccess(TypeShowAds purpose);
    void RaiseFail(TypeShowAds purpose);
};

}  // namespace bf
