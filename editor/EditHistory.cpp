/*
 * Keeps two stacks of chart snapshots whose newest entry is at the back. Undo and Redo move one
 * snapshot across and hand back the other, while Record starts a new branch and applies both
 * limits.
 */
#include "editor/EditHistory.h"

#include <utility>

namespace bf {

void EditHistory::Record(ChartSnapshot before) {
    m_undo.push_back(std::move(before));
    if (m_undo.size() > kDepth) m_undo.erase(m_undo.begin());
    m_redo.clear();
    Trim();
}

// Counts notes, not steps: three snapshots of 3 million notes total 9 million, so the oldest goes
// and 6 million stay.
void EditHistory::Trim() {
    std::size_t kept = 0;
    for (const ChartSnapshot& s : m_undo) kept += s.notes.size();
    // The oldest go first; the last step is always kept.
    std::size_t drop = 0;
    while (kept > kMaxNotesKept && m_undo.size() - drop > 1) kept -= m_undo[drop++].notes.size();
    m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(drop));
}

ChartSnapshot EditHistory::Undo(ChartSnapshot current) {
    // With nothing to undo, the caller gets its own chart back.
    if (m_undo.empty()) return current;
    ChartSnapshot restored = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(std::move(current));
    return restored;
}

ChartSnapshot EditHistory::Redo(ChartSnapshot current) {
    if (m_redo.empty()) return current;
    ChartSnapshot restored = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(std::move(current));
    return restored;
}

void EditHistory::Clear() {
    m_undo.clear();
    m_redo.clear();
}

}  // namespace bf
