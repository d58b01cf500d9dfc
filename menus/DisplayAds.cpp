/*
 * Keeps a banner and an interstitial at hand and decides when a request really shows the
 * interstitial. Start initialises the ad service before loading either one. After that the
 * interstitial's events drive the loading: closing it loads the next, and a failure is noted for a
 * retry on a later request. ShowAds applies a counter and ForceShowAd skips it; both end in the
 * same show-or-reload step.
 */
#include "menus/DisplayAds.h"

#include "platform/core/Log.h"
#include "platform/services/AdsBannerView.h"
#include "platform/services/AdsInterstitial.h"
#include "platform/services/AdsService.h"

namespace bf {

// Defined here, where the ad view headers are included, because destroying a unique_ptr needs the
// complete type.
DisplayAds::DisplayAds() = default;
DisplayAds::~DisplayAds() = default;

AdSize DisplayAds::ToAdSize(AdType type) {
    switch (type) {
        case AdType::Banner:
            return AdSize::Banner;
        case AdType::IABBanner:
            return AdSize::IABBanner;
        case AdType::Leaderboard:
            return AdSize::Leaderboard;
        case AdType::MediumRectangle:
            return AdSize::MediumRectangle;
        case AdType::SmartBanner:
            break;
    }
    // Also the answer for a value outside the enum.
    return AdSize::SmartBanner;
}

void DisplayAds::OnStart() {
    // Starts full, so the first request is already due. With 3, the first ShowAds counts to 4 and
    // may show; once an ad has shown, two requests are skipped and the third is due.
    m_Count = m_NumberToShow;
    AdsService::SetPauseAppWhileCovered(true);
    InitAds();
}

void DisplayAds::InitAds() {
    m_AdsId = m_Id.android;
    AdsService::Initialize(m_AdsId.appId);
    LoadBanner();
    LoadInterstitial();
}

void DisplayAds::LoadBanner() {
    if (m_BannerView) m_BannerView->Destroy();
    m_BannerView = std::make_unique<AdsBannerView>(m_AdsId.bannerId, ToAdSize(m_AdType), m_AdPosition);
    m_BannerView->Load(AdRequest{});
}

void DisplayAds::LoadInterstitial() {
    if (m_AdsView) m_AdsView->Destroy();
    m_AdsView = std::make_unique<AdsInterstitial>(m_AdsId.interstitialId);
    // Assigning replaces the previous registration, so each handler is registered once.
    m_onLoaded = m_AdsView->onAdLoaded.Subscribe([this] { HandleInterstitialLoaded(); });
    m_onFailedToLoad = m_AdsView->onAdFailedToLoad.Subscribe(
        [this](const std::string& message) { HandleInterstitialFailedToLoad(message); });
    m_onClosed = m_AdsView->onAdClosed.Subscribe([this] { HandleInterstitialClosed(); });
    // Loading starts only after the handlers are subscribed, so an early result is not lost.
    m_AdsView->Load(AdRequest{});
}

void DisplayAds::HandleInterstitialLoaded() {
    m_IsAdLoadFailed = false;
    Log::Info("HandleInterstitialLoaded event received.");
}

void DisplayAds::HandleInterstitialFailedToLoad(const std::string& message) {
    m_IsAdLoadFailed = true;
    Log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
}

void DisplayAds::HandleInterstitialClosed() {
    LoadInterstitial();
    Log::Info("HandleInterstitialClosed event received");
}

void DisplayAds::ShowAds() {
    // Counts even when no ad can be shown, so a due ad stays due until one has appeared.
    ++m_Count;
    if (m_Count < m_NumberToShow) return;
    ShowLoadedOrReload();
}

void DisplayAds::ForceShowAd() {
    ShowLoadedOrReload();
}

void DisplayAds::ShowLoadedOrReload() {
    if (m_AdsView && m_AdsView->IsLoaded()) {
        m_AdsView->Show();
        // Another ad on screen keeps this one for the next chance, and the count with it.
        if (m_AdsView->IsShowing()) m_Count = 0;
    } else if (m_IsAdLoadFailed) {
        // Only a reported failure leads to a new load; one still in progress is left to finish.
        LoadInterstitial();
    }
}

void DisplayAds::ShowBanner() {
    if (m_BannerView) m_BannerView->Show();
}

void DisplayAds::HideBanner() {
    if (m_BannerView) m_BannerView->Hide();
}

void DisplayAds::OnSingletonDestroy() {
    // Subscriptions go first, so an event raised while the views are destroyed cannot reach the
    // handlers, where a close would start another load.
    m_onLoaded.Reset();
    m_onFailedToLoad.Reset();
    m_onClosed.Reset();
    if (m_BannerView) m_BannerView->Destroy();
    if (m_AdsView) m_AdsView->Destroy();
    m_BannerView.reset();
    m_AdsView.reset();
}

}  // namespace bf
