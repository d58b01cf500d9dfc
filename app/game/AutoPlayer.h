// AutoPlayer: the bot behind --autoplay. It plays through the real input path only: it taps the HUD's prompt
// and the results screen's buttons with scripted presses, and drags a scripted finger on the drag area to
// put the gun where it wants it — it never moves the gun itself. Beat i of the map is played as
// PATTERN[i mod length]: P under the beat (perfect), G 0.42 off centre (great), M well away (miss). Reward
// points are caught unless the pattern has neither P nor G. On the revive offer it declines, or accepts with
// `revive`; on the results it claims with the first get-now button shown, or presses home when only home is
// offered. It watches rewarded videos to the end and closes interstitials as soon as they allow, and answers
// the rating prompt with LATER wherever it comes up. With `practice` it goes into practice from the pause
// panel as soon as a match plays, and leaves it by END after `practiceLoops` loops. Each of these is a step
// with a deadline (BotSteps).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/game/GameOptions.h"
#include "app/game/MenuPilot.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace bf {

class Button;
class Game;
class GameObject;

class AutoPlayer : public Component {
  public:
    static constexpr float kGreatOffset = 0.42f;
    static constexpr float kMissOffset = 1.5f;

    std::string pattern = "P";
    bool revive = false;
    // Set by whoever wants the next match started from the menu; the pilot chooses the song and mode.
    bool playFromMenu = false;
    MenuPilot pilot;
    // Hands off: a replay is at the controls.
    bool suspended = false;
    std::optional<GameOptions::Practice> practice;
    int practiceLoops = 2;

    // Letter for beat i of the current map.
    char LetterFor(int beatIndex) const;
    bool CatchesRewards() const;

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    enum class BeatState : char { Pending, Holding, Done };

    // One press-and-release on a button through the pointer; false while the finger is busy.
    bool TapButton(Button* button);
    bool TapObject(GameObject* object);
    void ReleaseFinger();
    void Steer(Game& game);
    bool TargetX(Game& game, float& target);
    void ResetBeats(Game& game);
    // An advertisement overlay is up: the bot deals with it first.
    bool HandleAds();
    bool HandleRatingPrompt();
    // Gives the current pass of the match its deadline.
    void WatchMatch(Game& game);
    bool HandleResults(Game& game);
    bool HandlePrompt(Game& game);
    // A match frozen by an interruption: wait for the window, continue, press the prompt, and grip through
    // the countdown.
    bool HandlePause(Game& game);
    // Into practice through the pause panel and its set-up, and out again by END.
    bool HandlePractice(Game& game);

    std::vector<BeatState> m_beats;
    std::vector<Subscription> m_subscriptions;
    bool m_fingerDown = false;  // the scripted pointer is held on the drag area
    Vec2 m_finger;              // where it is, screen pixels
    int m_cooldown = 0;         // frames to wait before the next press or move
    bool m_movedLastFrame = false;
    bool m_wasRunning = false;
    bool m_acceptedRevive = false;
    int m_lastPasses = -1;
    int m_lastPracticeLoop = -1;  // the practice loop the beat states are of; -1 outside practice
    bool m_practised = false;     // this match has been taken into practice
    bool m_piloting = false;      // the pilot has begun its current visit of the menu
    std::string m_stepName;       // WatchMatch's step, rebuilt in place
};

}  // namespace bf
