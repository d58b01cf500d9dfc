/*
 * Requests a rewarded ad and translates its outcome into the component's events, so that screens
 * need not deal with the ad service themselves.
 */
#include "menus/AdsComponent.h"

#include "platform/core/Object.h"
#include "platform/services/AdsService.h"

namespace bf {

void AdsComponent::Show() {
    if (!AdsService::IsReady(AdsService::kRewardedPlacement)) {
        // Raised before Show returns, unlike the other three events, which come through the result
        // callback; handlers must already be subscribed when Show is called.
        onAdsNotReady.Invoke();
        return;
    }
    // The result arrives after the overlay has closed; the screen may have gone meanwhile.
    Ref<AdsComponent> self(this);
    AdsService::Show(AdsService::kRewardedPlacement, [self](ShowResult result) {
        if (AdsComponent* ads = self.Get()) ads->OnShowResult(result);
    });
}

void AdsComponent::OnShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            onCompleted.Invoke();
            break;
        case ShowResult::Skipped:
            onSkipped.Invoke();
            break;
        case ShowResult::Failed:
            onFailed.Invoke();
            break;
    }
}

}  // namespace bf
