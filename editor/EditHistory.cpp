/*
 * Keeps two stacks of charts, newest at the back. Undo and Redo push the current chart onto one
 * and return the newest of the other; with nothing to restore they return the current chart
 * unchanged.
 */
#include "editor/EditHistory.h"

#include <utility>

namespace bf {

void EditHistory::Record(ChartSnapshot before) {
    m_undo.push_back(std::move(before));
    // Beyond 200 steps the oldest is forgotten.
    if (m_undo.size() > kDepth) m_undo.erase(m_undo.begin());
    m_redo.clear();
}

ChartSnapshot EditHistory::Undo(ChartSnapshot current) {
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
