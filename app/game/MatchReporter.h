// MatchReporter: the machine-readable account of an autoplay run on stdout. Every match that ends prints one
// JSON line when the player leaves its results (a match cut short by the frame limit, once it has ended,
// at exit), and the run ends with the player's balances. Practice prints a line per loop and one when the
// player leaves it (no match line: nothing of it is recorded). Each line is flushed as it is written.
#pragma once

#include <iosfwd>
#include <string>

#include "match/Game.h"
#include "platform/core/Event.h"

namespace bf {

class MatchReporter {
  public:
    explicit MatchReporter(std::ostream& out);

    // The match line for the controller's current match.
    static std::string MatchLine(const Game& game);
    static std::string ExitLine();
    static std::string PracticeLine(const Game& game, const Game::PracticeLoop& loop);
    static std::string PracticeEndLine(const Game& game);

    // The last match, if it ended and was not reported yet, then the exit line.
    void Finish();
    int Reported() const { return m_reported; }

  private:
    void Write(const std::string& line);

    std::ostream& m_out;
    Subscription m_left;
    Subscription m_practiceLoop;
    Subscription m_practiceLeft;
    int m_reported = 0;
};

}  // namespace bf
