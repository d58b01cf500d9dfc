/*
 * Turns a score's cues into notes timed in seconds, and measures and checks such lists. Build
 * converts, sorts and merges before it marks close pairs, because a pair depends on its final
 * neighbours. Problems collects a message for each rule it finds broken instead of stopping at the
 * first, and takes the density from Stats. Build and Stats share IsClosePair, so marking and
 * counting use the same test, Build with the default rules.
 */
#include "content/ChartBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bf {

namespace {

std::string Describe(const char* what, std::size_t index, double time) {
    char line[160];
    std::snprintf(line, sizeof line, "note %zu at %.3f s: %s", index, time, what);
    return line;
}

}  // namespace

std::vector<Note> ChartBuilder::Build(const Score& score) {
    std::vector<Note> notes;
    for (const Cue& cue : score.Cues()) {
        Note note;
        const double start = score.Seconds(cue.beat);
        note.timestamp = static_cast<float>(start);
        // Start and end are converted separately and subtracted, so the length does not assume
        // that a beat lasts equally long everywhere.
        note.length =
            cue.holdBeats > 0.0 ? static_cast<float>(score.Seconds(cue.beat + cue.holdBeats) - start) : 0.0f;
        note.strength = cue.strength;
        note.type = note.length > 0.0f ? TypeNote::S : TypeNote::N;
        notes.push_back(note);
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.timestamp < b.timestamp; });
    std::vector<Note> merged;
    for (const Note& note : notes) {
        // Less than a millisecond from the last note kept counts as the same instant. The longer
        // note wins; on equal lengths the earlier cue stays, an order the stable sort has
        // preserved.
        if (!merged.empty() && std::abs(note.timestamp - merged.back().timestamp) < 0.001f) {
            if (note.length > merged.back().length) merged.back() = note;
            continue;
        }
        merged.push_back(note);
    }
    const Rules rules;
    for (std::size_t i = 0; i + 1 < merged.size(); ++i) {
        if (IsClosePair(merged, i, rules)) {
            // IsClosePair refuses a held first note but not a held second one, which keeps its S
            // here.
            if (merged[i].type == TypeNote::N) merged[i].type = TypeNote::F;
            if (merged[i + 1].type == TypeNote::N) merged[i + 1].type = TypeNote::F;
        }
    }
    return merged;
}

bool ChartBuilder::IsClosePair(const std::vector<Note>& notes, std::size_t i, const Rules& rules) {
    if (i + 1 >= notes.size()) return false;
    const double gap = notes[i + 1].timestamp - notes[i].timestamp;
    // A small tolerance: a pair written on an eighth grid lands a float rounding either side of the bounds.
    if (gap < rules.closePairMin - 1e-4 || gap > rules.closePairMax + 1e-4) return false;
    if (notes[i].length > 0.0f) return false;
    // The ends of the chart count as pauses. With the default rules, notes at 3.0, 3.3 and 4.0 s
    // make the first two a pair: they are 0.3 apart and 0.7 follows. A third note at 3.6 would
    // undo it.
    const bool before = i == 0 || notes[i].timestamp - notes[i - 1].timestamp > rules.pause;
    const bool after = i + 2 >= notes.size() || notes[i + 2].timestamp - notes[i + 1].timestamp > rules.pause;
    return before && after;
}

std::vector<std::string> ChartBuilder::Problems(const std::vector<Note>& notes, const Rules& rules) {
    std::vector<std::string> problems;
    if (notes.empty()) {
        problems.push_back("the chart has no notes");
        return problems;
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        if (!std::isfinite(n.timestamp) || !std::isfinite(n.length) || n.length < 0.0f) {
            problems.push_back(
                Describe("time or length is not a finite, non-negative number", i, n.timestamp));
            // Comparisons with NaN come out false, so the tests below could let such a note
            // through unnoticed.
            continue;
        }
        if (i == 0 && n.timestamp <= rules.firstNoteAfter) {
            problems.push_back(Describe("comes before the beats can spawn", i, n.timestamp));
        }
        if (i > 0) {
            const double gap = n.timestamp - notes[i - 1].timestamp;
            if (gap <= 0.0) {
                problems.push_back(Describe("is not after the note before it", i, n.timestamp));
            } else if (gap < rules.minGap) {
                problems.push_back(Describe("is too close to the note before it", i, n.timestamp));
            }
        }
        if (n.length > 0.0f) {
            if (i + 1 == notes.size()) {
                problems.push_back(Describe("is held but nothing follows it", i, n.timestamp));
            } else if (notes[i + 1].timestamp < n.timestamp + n.length - 1e-3f) {
                // The millisecond of slack lets a hold end right where the next note starts,
                // despite float rounding: 3.0 s held for 0.5 passes with a note at 3.5.
                problems.push_back(Describe("is held past the next note", i, n.timestamp));
            }
            if (n.length < rules.minHold) problems.push_back(Describe("is held too briefly", i, n.timestamp));
        }
    }
    const ChartStats stats = Stats(notes, rules);
    if (stats.notesPerSecond > rules.maxNotesPerSecond) problems.push_back("the chart is too dense to play");
    return problems;
}

ChartStats ChartBuilder::Stats(const std::vector<Note>& notes, const Rules& rules) {
    ChartStats stats;
    stats.notes = static_cast<int>(notes.size());
    if (notes.empty()) return stats;
    stats.first = notes.front().timestamp;
    // Starts far above real gaps so that std::min can bring it down; a single note has no gap and
    // reports 0.
    stats.minGap = notes.size() > 1 ? 1e9 : 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i].length > 0.0f && i + 1 < notes.size()) ++stats.holds;
        if (IsClosePair(notes, i, rules)) ++stats.closePairs;
        if (i > 0) {
            const double gap = notes[i].timestamp - notes[i - 1].timestamp;
            stats.minGap = std::min(stats.minGap, gap);
            if (gap > rules.pause) ++stats.pauses;
        }
    }
    const double span = notes.back().timestamp - notes.front().timestamp;
    // Gaps are counted, not notes: 4 notes from 3.0 to 6.0 s give 3 / 3.0 = 1 per second. A single
    // note spans nothing and gives 0 instead of a division by zero.
    stats.notesPerSecond = span > 0.0 ? (notes.size() - 1) / span : 0.0;
    return stats;
}

}  // namespace bf
