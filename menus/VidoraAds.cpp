/*
 * Shows a rewarded video and turns its outcome into the event for the purpose in type. When a
 * video is ready, the result returns through a callback; otherwise failure is raised at once. The
 * purpose is read when the outcome arrives, not when the video starts, so type must stay unchanged
 * in between.
 */
#include "menus/VidoraAds.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/services/AdsService.h"

namespace bf {

void VidoraAds::Initialize(std::string_view gameId) {
    AdsService::Initialize(std::string(gameId), false);
}

void VidoraAds::OnRunAds() {
    if (AdsService::IsReady(AdsService::kRewardedPlacement)) {
        // The answer comes once the overlay has closed; this component may be gone by then.
        Ref<VidoraAds> self(this);
        AdsService::Show(AdsService::kRewardedPlacement, [self](ShowResult result) {
            // Get gives null once the component is gone, and the result is then dropped without an
            // event.
            if (VidoraAds* ads = self.Get()) ads->OnShowResult(result);
        });
        return;
    }
    Log::Info("Advertisement is not ready");
    // Raised before OnRunAds returns, so listeners must be subscribed before the call.
    RaiseFail(type);
}

void VidoraAds::OnShowResult(ShowResult result) {
    // Whatever is not Failed takes the success path, so a ShowResult value added later would count
    // as watched until handled here.
    if (result == ShowResult::Failed) {
        Log::Error("The ad failed to be shown.");
        return;
    }
    Log::Info("The ad was successfully shown.");
    RaiseSuccess(type);
}

void VidoraAds::RaiseSuccess(TypeShowAds purpose) {
    // There is no default branch: a purpose added later raises nothing until it gets a case here
    // and in RaiseFail.
    switch (purpose) {
        case TypeShowAds::GameOver:
            onAdsGameOverSuccess.Invoke();
            break;
        case TypeShowAds::Replay:
            break;
        case TypeShowAds::TryToPlay:
            onAdsTryToPlaySuccess.Invoke();
            break;
        case TypeShowAds::ViewAdsForMoreMoney:
            onAdsForMoreMoneySuccess.Invoke();
            break;
        case TypeShowAds::ViewAdsForMoneyFromGiftBox:
            onAdsForMoneyInGiftBoxSuccess.Invoke();
            break;
    }
}

void VidoraAds::RaiseFail(TypeShowAds purpose) {
    switch (purpose) {
        case TypeShowAds::GameOver:
            onAdsGameOverFail.Invoke();
            break;
        case TypeShowAds::Replay:
            break;
        case TypeShowAds::TryToPlay:
            onAdsTryToPlayFail.Invoke();
            break;
        case TypeShowAds::ViewAdsForMoreMoney:
            onAdsForMoreMoneyFail.Invoke();
            break;
        case TypeShowAds::ViewAdsForMoneyFromGiftBox:
            onAdsForMoneyInGiftBoxFail.Invoke();
            break;
    }
}

}  // namespace bf
