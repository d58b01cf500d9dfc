// EditHistory: undo and redo for the note editor, as whole-chart snapshots. Charts are small (a few thousand
// notes at most), so a copy per edit is cheap and makes every edit — a drag, a retype, a whole generation —
// undoable the same way.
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

    // The chart as it was before an edit; clears what could be redone.
    void Record(ChartSnapshot before);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Each takes the chart as it is now and gives the one to restore.
    ChartSnapshot Undo(ChartSnapshot current);
    ChartSnapshot Redo(ChartSnapshot current);
    void Clear();

  private:
    std::vector<ChartSnapshot> m_undo;
    std::vector<ChartSnapshot> m_redo;
};

}  // namespace bf
