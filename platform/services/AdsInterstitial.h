// AdsInterstitial: one full-screen interstitial ad of the simulated network. Create it with its unit id,
// subscribe to its handlers, Load, and Show once IsLoaded. Outcomes arrive on the main thread: loaded or
// failed to load (with the network's message) at the next frame, closed once its overlay has been taken
// down. A subscription is the registration, so assigning a new one to the member that held the old one
// leaves each handler registered once.
//
// After Destroy (or destruction) the object is inert: nothing it had in flight is reported any more. An
// overlay already on screen stays until the player closes it, as a real ad would.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class AdsInterstitial {
  public:
    explicit AdsInterstitial(std::string unitId);
    ~AdsInterstitial();
    AdsInterstitial(const AdsInterstitial&) = delete;
    AdsInterstitial& operator=(const AdsInterstitial&) = delete;

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdClosed;

    const std::string& UnitId() const { return m_unitId; }

    // Starts a load, unless one is under way, the ad is on screen or it was destroyed.
    void Load(const AdRequest& request = {});
    bool IsLoaded() const { return m_stage == Stage::Loaded; }
    // Opens the overlay when loaded and no other ad is up; a loaded ad is used up by its show.
    void Show();
    bool IsShowing() const { return m_stage == Stage::Showing; }
    void Destroy();
    bool IsDestroyed() const { return m_stage == Stage::Destroyed; }

  private:
    enum class Stage { Idle, Loading, Loaded, Showing, Destroyed };
    void FinishLoad(bool loaded, const std::string& message);
    void FinishShow();

    std::string m_unitId;
    Stage m_stage = Stage::Idle;
    // Deliveries hold a weak copy: once this is reset they find the object gone.
    std::shared_ptr<AdsInterstitial*> m_self;
};

}  // namespace bf
