// EditHistory: undo and redo for the note editor, as whole-chart snapshots. A copy per edit is cheap for the
// charts designers make and makes every edit — a drag, a retype, a whole generation — undoable the same way;
// the steps kept are bounded by the notes they hold, so a huge chart keeps fewer steps instead of gigabytes.
#pragma once

#include <cstddef>
#include <vector>

#include "chart/Note.h"

namespace bf {

struct ChartSnapshot {
    std::vector<Note> notes;
    int selected = -1;  // list position of the selected marker, -1 for none
};

class EditHistory {
  public:
    static constexpr std::size_t kDepth = 200;
    static constexpr std::size_t kMaxNotesKept = 8'000'000;  // about 128 MB of snapshots

    // The chart as it was before an edit; clears what could be redone.
    void Record(ChartSnapshot before);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Each takes the chart as it is now and gives the one to restore.
    ChartSnapshot Undo(ChartSnapshot current);
    ChartSnapshot Redo(ChartSnapshot current);
    void Clear();

  private:
    void Trim();

    std::vector<ChartSnapshot> m_undo;
    std::vector<ChartSnapshot> m_redo;
};

}  // namespace bf
