// ChartBuilder: turns a score's cues into chart notes and judges whether a chart is playable. The render
// refuses a chart with problems rather than shipping one that drops notes (too early to spawn) or that the
// match cannot play as meant (held notes with nothing after them, notes out of order or piled on top of
// each other).
#pragma once

#include <string>
#include <vector>

#include "chart/Note.h"
#include "content/Score.h"

namespace bf {

struct ChartStats {
    int notes = 0;
    int holds = 0;       // length > 0 and another note after it
    int closePairs = 0;  // two notes closePairMin..closePairMax apart with a pause on both sides
    int pauses = 0;      // gaps longer than the pause threshold
    double first = 0;    // time of the first note
    double minGap = 0;   // smallest gap between consecutive notes
    double notesPerSecond = 0;
};

class ChartBuilder {
  public:
    struct Rules {
        double firstNoteAfter = 2.5;  // a beat spawns about 2 s before its time; later keeps every note
        double minGap = 0.19;
        double closePairMin = 0.2, closePairMax = 0.35;
        double pause = 0.6;
        double minHold = 0.5;            // shorter holds complete before the trail shows
        double maxNotesPerSecond = 3.0;  // over the whole chart, at Normal speed
    };

    // Notes in time order: taps are N, held notes S, the two notes of an isolated close pair F; strength is
    // the cue's velocity. Cues on the same instant merge (a held one wins).
    static std::vector<Note> Build(const Score& score);

    static std::vector<std::string> Problems(const std::vector<Note>& notes, const Rules& rules);
    static std::vector<std::string> Problems(const std::vector<Note>& notes) {
        return Problems(notes, Rules{});
    }
    static ChartStats Stats(const std::vector<Note>& notes, const Rules& rules);
    static ChartStats Stats(const std::vector<Note>& notes) { return Stats(notes, Rules{}); }

  private:
    static bool IsClosePair(const std::vector<Note>& notes, std::size_t i, const Rules& rules);
};

}  // namespace bf
