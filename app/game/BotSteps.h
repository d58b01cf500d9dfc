// BotSteps: the one deadline of the command line's bots. Each bot names the step it is on and how long that
// step may take; a step that outlasts its deadline ends the run with status 1 and a line naming it, so no
// bot waits forever on a screen that will not answer. A step has outlasted its deadline once both the
// frames' time and the wall clock have passed it: a headless run outpaces the clock while it waits on a
// download, and a slow (sanitizer) build falls behind it, and neither is a hang. When a run is cut short
// (--frames), the steps still open say what was left.
#pragma once

#include <string>
#include <string_view>

namespace bf {

class BotSteps {
  public:
    static constexpr int kExitDeadline = 1;
    // The bots' names as they appear in the lines.
    static constexpr std::string_view kAutoplay = "autoplay";
    static constexpr std::string_view kShop = "shop";
    static constexpr std::string_view kMatches = "match director";

    // `bot` is on `step`. The same step again keeps its clock; another one starts a fresh clock.
    // The same step again costs no allocation: a bot may name its step every frame.
    static void On(std::string_view bot, std::string_view step, double seconds);
    // `bot` waits on nothing of its own (another bot, or a screen with no deadline of its own).
    static void Off(std::string_view bot);
    // Advances every open step by one frame of `frameSeconds` that took `wallSeconds`; the first past its
    // deadline ends the run.
    static void Tick(double frameSeconds, double wallSeconds);
    // "bot: step" for every open step, joined by "; "; "" when none is open.
    static std::string Open();
    // The step `bot` is on, "" when none.
    static std::string StepOf(std::string_view bot);
    static bool Expired() { return s_expired; }
    // Forgets every step (a new run, or a test).
    static void Reset();

  private:
    static inline bool s_expired = false;
};

}  // namespace bf
