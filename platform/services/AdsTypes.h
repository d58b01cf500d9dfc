// Small value types shared by the simulated advertising network and its callers.
#pragma once

namespace bf {

// How the simulated network behaves for the whole run (the --ads switch).
enum class AdsMode {
    Ready,     // videos are ready and play to the end or until skipped; interstitials load
    NotReady,  // nothing is ever ready: rewarded videos report not ready, interstitials fail to load
    Fail,      // shows open, then break off with a failure
    Skip,      // rewarded videos end skipped by themselves after a moment
};

// How a rewarded video ended.
enum class ShowResult { Finished, Skipped, Failed };

// Banner sizes, in the network's own names (their sizes are in AdsBannerView).
enum class AdSize { Banner, IABBanner, Leaderboard, MediumRectangle, SmartBanner };

enum class AdPosition { Top, Bottom };

// What the full-screen overlay is showing.
enum class AdsOverlayKind { None, Rewarded, Interstitial };

// Targeting of a load; the simulated network takes every load as a plain request.
struct AdRequest {};

}  // namespace bf
