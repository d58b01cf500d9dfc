// SimulatedInterruptions: --interrupt-at for headless runs. At each given song time of a match in play the
// window "loses the focus" for one second, through the same signals a real window raises, so the match
// pauses and a held press is let go as they would for a player; whoever plays (the bot) then resumes
// through the real countdown and takes a fresh grip. Every match gets the same interruptions.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class SimulatedInterruptions : public Component {
  public:
    static constexpr int kAwayFrames = 60;

    explicit SimulatedInterruptions(std::vector<double> songTimes);

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    std::vector<double> m_times;  // ascending
    std::size_t m_next = 0;
    int m_awayFrames = 0;
    Subscription m_matchStarting;
    Subscription m_tutorialStarting;
};

}  // namespace bf
