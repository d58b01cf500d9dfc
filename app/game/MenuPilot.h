// MenuPilot: the bot's way from the song list into a match, through the real screens with presses and
// drags as a player's: it drags the list until the wanted song's row is on screen, presses its play button,
// then the wanted mode's card. A free or bought mode is played; a priced one is bought when the coins
// suffice, else the coins-for-a-video offer is taken once per visit and the purchase tried again; an
// advertisement-gated one is played after a video. When it cannot go on it says why on stderr and ends the
// run with an error instead of waiting.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "foundation/Mode.h"
#include "platform/core/Math.h"

namespace bf {

class Button;

class MenuPilot {
  public:
    // A press on a button, as the bot makes it; false while it cannot press yet.
    using Tap = std::function<bool(Button*)>;

    std::string key;  // empty: the catalogue's first song
    Mode mode = Mode::Normal;

    // Starts a visit: the next steps pick the song again from the list.
    void Begin();
    // One frame's work; true once the song's load has been started.
    bool Step(const Tap& tap);
    bool Failed() const { return m_failed; }

    static constexpr double kPhaseSeconds = 30;              // no step of the menu takes this long
    static constexpr std::chrono::seconds kPreviewWait{10};  // longest wait for a row's preview

  private:
    enum class Phase { List, Cards, CoinOffer, WaitCoins, AfterVideo };

    bool StepList(const Tap& tap);
    bool StepCards(const Tap& tap);
    bool StepCoinOffer(const Tap& tap);
    void Enter(Phase phase);
    std::string StepName() const;
    void Fail(const std::string& message);
    // Drags the list by `pixels` (positive: later rows come up), slowly enough not to fling past.
    bool Drag(float pixels);

    Phase m_phase = Phase::List;
    int m_frames = 0;  // frames in this phase
    int m_wait = 0;    // frames to let pass before the next action
    bool m_videoTaken = false;
    int m_coinsBefore = 0;
    bool m_failed = false;
    // A drag in progress.
    int m_dragStep = -1;
    Vec2 m_dragFrom;
    float m_dragPixels = 0;
    bool m_previewWaitStarted = false;
    std::chrono::steady_clock::time_point m_previewWaitFrom;
};

}  // namespace bf
