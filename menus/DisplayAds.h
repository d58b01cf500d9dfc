// DisplayAds: the banner and the full-screen interstitial, with the interstitial cadence. One interstitial
// is shown per m_NumberToShow chances (ShowAds); ForceShowAd shows one whenever one is loaded. Because the
// count starts at the cadence, the first chance after start shows one. An interstitial that failed to load
// is loaded again at the next chance that would have shown it; a closed one is followed by a fresh load.
//
// The identifiers are deployment settings: the scene fills m_Id, and the android pack serves every
// platform.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Singleton.h"
#include "platform/core/Event.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class AdsBannerView;
class AdsInterstitial;

// The identifiers of one platform.
struct AdsPack {
    std::string appId;
    std::string bannerId;
    std::string interstitialId;
};

struct AdsFlatform {
    AdsPack android;
    AdsPack ios;
};

// Banner sizes, each the advertising service's size of the same name.
enum class AdType : int { Banner = 0, IABBanner = 1, Leaderboard = 2, MediumRectangle = 3, SmartBanner = 4 };

class DisplayAds : public Singleton<DisplayAds> {
  public:
    static constexpr std::string_view kClassName = "DisplayAds";

    DisplayAds();
    ~DisplayAds() override;

    AdsFlatform m_Id;  // scene
    AdsPack m_AdsId;
    AdPosition m_AdPosition = AdPosition::Bottom;
    AdType m_AdType = AdType::SmartBanner;
    int m_NumberToShow = 1;
    int m_Count = 0;
    std::unique_ptr<AdsBannerView> m_BannerView;
    std::unique_ptr<AdsInterstitial> m_AdsView;
    bool m_IsAdLoadFailed = false;

    // An interstitial chance under the cadence.
    void ShowAds();
    // An interstitial now, if one is loaded.
    void ForceShowAd();
    void ShowBanner();
    void HideBanner();

    static AdSize ToAdSize(AdType type);

  protected:
    void OnStart() override;
    void OnSingletonDestroy() override;

  private:
    void InitAds();
    void LoadBanner();
    void LoadInterstitial();
    // Shows the loaded interstitial; a failed load is retried instead.
    void ShowLoadedOrReload();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialClosed();

    Subscription m_onLoaded;
    Subscription m_onFailedToLoad;
    Subscription m_onClosed;
};

}  // namespace bf
