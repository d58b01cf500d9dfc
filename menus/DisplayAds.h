// DisplayAds: the banner and interstitial service. This version counts the interstitials it is asked for and
// shows none, so a headless run never waits on one.
#pragma once

#include <string_view>

#include "foundation/Singleton.h"

namespace bf {

class DisplayAds : public Singleton<DisplayAds> {
  public:
    static constexpr std::string_view kClassName = "DisplayAds";

    // An interstitial chance under the cadence.
    void ShowAds() { ++m_chances; }
    // An interstitial now, if one is loaded.
    void ForceShowAd() { ++m_forced; }

    int Chances() const { return m_chances; }
    int Forced() const { return m_forced; }

  private:
    int m_chances = 0;
    int m_forced = 0;
};

}  // namespace bf
