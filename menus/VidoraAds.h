// VidoraAds: the match's rewarded video: one show operation, the purpose of the current show and a success
// and a failure callback per purpose. This version simulates the advertising network: its behaviour is chosen
// once per run (the --ads switch) and a watched video completes after a short delay of game time.
#pragma once

#include <string>
#include <string_view>

#include "menus/TypeShowAds.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class VidoraAds : public Component {
  public:
    enum class Behaviour { Ready, NotReady, Fail, Skip };
    // How the simulated network answers every show of this run.
    static inline Behaviour s_behaviour = Behaviour::Ready;
    static constexpr float kWatchSeconds = 2.0f;
    static constexpr float kSkipSeconds = 0.5f;

    TypeShowAds type = TypeShowAds::GameOver;

    Event<> onAdsGameOverSuccess;
    Event<> onAdsReplaySuccess;
    Event<> onAdsTryToPlaySuccess;
    Event<> onAdsForMoreMoneySuccess;
    Event<> onAdsForMoneyInGiftBoxSuccess;
    Event<> onAdsGameOverFail;
    Event<> onAdsReplayFail;
    Event<> onAdsTryToPlayFail;
    Event<> onAdsForMoreMoneyFail;
    Event<> onAdsForMoneyInGiftBoxFail;

    // The rewarded service is set up once, with the advertising-service game identifier.
    void Initialize(std::string_view gameId) { m_gameId = gameId; }
    const std::string& GameId() const { return m_gameId; }
    // Shows a rewarded video for the purpose in `type`.
    void OnRunAds();
    bool IsShowing() const { return m_isShowing; }
    int ShowCount() const { return m_showCount; }

  private:
    Routine Watch(TypeShowAds purpose, float seconds);
    void RaiseSuccess(TypeShowAds purpose);
    void RaiseFail(TypeShowAds purpose);

    std::string m_gameId;
    bool m_isShowing = false;
    int m_showCount = 0;
};

}  // namespace bf
