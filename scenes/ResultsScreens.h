// ResultsScreens: the scene wiring of the results and revive screen, the coins-for-a-video panel and the
// advertising components: every reference, template, sound and setting they expect from the scene. Layout is
// in canvas units of the 1080 x 1920 reference screen, measured from the bottom-left.
#pragma once

#include <string_view>

#include "platform/core/Template.h"

namespace bf {

class DisplayAds;
class GameObject;
class GunFinish;
class IAPAds;
class RectTransform;

class ResultsScreens {
  public:
    // Deployment settings of the banner and interstitial service.
    static constexpr std::string_view kAppId = "beatfall-desktop-app";
    static constexpr std::string_view kBannerId = "beatfall-banner";
    static constexpr std::string_view kInterstitialId = "beatfall-interstitial";

    static GunFinish& BuildResults(RectTransform& root);
    static IAPAds& BuildIapAds(RectTransform& root);
    static DisplayAds& BuildDisplayAds(GameObject& services);

    // The results' fireworks: bursts over the whole screen, on a canvas of their own above the screens.
    static Template Firework();
    // The coins-for-a-video panel's burst of gold, in the middle of the screen.
    static Template CoinBurst();
    static constexpr int kFireworkSortingOrder = 100;
};

}  // namespace bf
