// AdsComponent: a rewarded video for a menu screen. Show plays it when the placement is ready; the outcome
// arrives as exactly one of four events, which each screen wires to its own handlers.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class AdsComponent : public Component {
  public:
    Event<> onCompleted;
    Event<> onFailed;
    Event<> onSkipped;
    Event<> onAdsNotReady;

    void Show();

  private:
    void OnShowResult(ShowResult result);
};

}  // namespace bf
