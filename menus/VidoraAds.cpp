#include "menus/VidoraAds.h"

#include "platform/core/Log.h"

namespace bf {

void VidoraAds::OnRunAds() {
    ++m_showCount;
    switch (s_behaviour) {
        case Behaviour::NotReady:
            Log::Info("Advertisement is not ready");
            RaiseFail(type);
            return;
        case Behaviour::Fail:
            // The simulated show starts and breaks off; the caller still hears about it so a revive offer
            // does not wait on an answer that never comes.
            Log::Error("The ad failed to be shown.");
            RaiseFail(type);
            return;
        case Behaviour::Ready:
            StartRoutine(Watch(type, kWatchSeconds));
            return;
        case Behaviour::Skip:
            StartRoutine(Watch(type, kSkipSeconds));
            return;
    }
}

Routine VidoraAds::Watch(TypeShowAds purpose, float seconds) {
    m_isShowing = true;
    co_await Seconds{seconds};
    m_isShowing = false;
    Log::Info("The ad was successfully shown.");
    RaiseSuccess(purpose);
}

void VidoraAds::RaiseSuccess(TypeShowAds purpose) {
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
