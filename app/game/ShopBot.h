// ShopBot: the bot behind --shop. Before any match it works the real shop from the menu through scripted
// presses only: it opens the shop with the menu's gun or tile button, switches tabs with the tab controls,
// presses the random-unlock and video buttons, the cells and the reveal's OK, and, short of coins, takes the
// coins-for-a-video offer and tries once more. Each step prints one JSON line; after the last one it closes
// the shop, and without --autoplay it ends the run. Every phase of a step has a deadline (BotSteps). On a
// new profile the steps wait for the tutorial; a headless run without --autoplay, where nobody plays it,
// ends at once saying so.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/game/GameOptions.h"
#include "platform/core/Component.h"

namespace bf {

class GameObject;
class Shop;

class ShopBot : public Component {
  public:
    ShopBot(std::vector<ShopStep> steps, bool quitWhenDone, std::ostream& out);

    // Every step is done and the shop is closed again.
    bool Done() const { return m_phase == Phase::Done; }
    // The steps not done yet, "" when none.
    std::string WorkLeft() const;

    static std::string StepLine(const ShopStep& step, int won, const std::string& error);

  protected:
    void OnUpdate() override;

  private:
    enum class Phase {
        Waiting,
        Open,
        Act,
        WaitOutcome,
        CoinsOffer,
        WatchOffer,
        CloseOffer,
        Reveal,
        Closing,
        Done
    };

    bool Tap(GameObject* object);
    bool MenuReady() const;
    void Report(int won, const std::string& error);
    void Fail(const std::string& error) { Report(-1, error); }
    // Enters a phase; its deadline (BotSteps) names the step and the phase.
    void NextPhase(Phase phase, int budgetSeconds = 30);
    bool WaitForTutorial();
    // True while the coins-for-a-video offer covers the shop; presses its close control once.
    bool ClearOffer();

    std::vector<ShopStep> m_steps;
    std::size_t m_current = 0;
    bool m_quitWhenDone;
    std::ostream& m_out;
    Phase m_phase = Phase::Waiting;
    int m_cooldown = 0;           // frames before the next press
    int m_phaseFrames = 0;        // frames spent in the phase
    int m_readyFrames = 0;        // frames the menu has been idle
    int m_pointsBefore = 0;       // coins before a watched offer
    bool m_retried = false;       // the random unlock was pressed again after the offer
    bool m_closePressed = false;  // the close control of the open panel was pressed once
    bool m_offerClosePressed = false;
    int m_offerFrames = 0;
    bool m_toldTutorial = false;
};

}  // namespace bf
